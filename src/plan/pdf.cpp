// The paper plan through cairo's PDF surface. Cairo's unit is the point; the
// transform scales it so that one unit is a millimetre of paper.
#include "plan/pdf.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include "plan/cairo_painter.h"

namespace velmora {

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::string PlanPdf(const World& w, const PaperPlan& plan) {
  std::string pdf;
  const std::vector<PlanPage> pages = PlanPages(plan, false);
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(
      Append, &pdf, pages[0].Width * kPointsPerMm, pages[0].Height * kPointsPerMm);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, PlanUtf8(plan.Title).c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Velmora");
  // The creation date is the plan's date, so the same layout gives the same file.
  const std::string created = plan.Date + "T00:00:00";
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, created.c_str());
  cairo_t* cr = cairo_create(surface);
  for (size_t i = 0; i < pages.size(); ++i) {
    cairo_pdf_surface_set_size(surface, pages[i].Width * kPointsPerMm, pages[i].Height * kPointsPerMm);
    cairo_save(cr);
    cairo_scale(cr, kPointsPerMm, kPointsPerMm);
    CairoPainter painter(cr);
    DrawPlanPage(painter, w, plan, pages, i);
    cairo_restore(cr);
    cairo_show_page(cr);
  }
  const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const bool finished = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  if (!ok || !finished) pdf.clear();
  return pdf;
}

}  // namespace velmora
