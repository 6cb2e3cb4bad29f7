#pragma once

#include <QImage>
#include <QPicture>

#include <functional>

#include "core/CJRect.h"
#include "plots/CJAxisScale.h"
#include "plots/CWDrawSurface.h"

// What the image windows of spectra (spectrogram, persistence spectrum) draw alike around their
// image: the absolute frequency axis below it and the "RBW" and "Span" texts; and their saved and
// printed pictures.

inline constexpr CWFont kSpectrumImageFont{CWFontFamily::Sans, 14, false, false};
inline constexpr CWFont kSpectrumImageTurnedFont{CWFontFamily::Sans, 14, false, true};
inline constexpr CWPen kSpectrumImageGridPen{MakeColorRef(128, 128, 128), 0};

// Tenths between labelled ticks for an axis of this many pixels: 10 up to tenThreshold, 5 up to
// fiveThreshold, 2 up to twoThreshold, else 1.
[[nodiscard]] int SpectrumImageTickStep(int pixels, int tenThreshold, int fiveThreshold, int twoThreshold);
// The frequency axis from faHz at the image's left edge to fbHz at its right: the title centred at
// the bottom of the label area and, unless a limit exceeds 1e12 Hz, labelled ticks (with grid lines
// over the image when grid is set) whose labels stay left of rightEdge (the window's edge).
void DrawSpectrumImageFreqAxis(CWDrawSurface& surface, const CJRect& image, const CJRect& labels, int rightEdge,
                               double faHz, double fbHz, bool grid, CWColorRef text);
// The axis at the image's left from first at its bottom to last at its top, in the unit of the title's
// divisor: the title turned at the left edge of the label area and labelled ticks right-aligned
// against the image (with grid lines across it when grid is set), none wider than leaves the title
// free.
void DrawSpectrumImageSideAxis(CWDrawSurface& surface, const CJRect& image, const CJRect& labels, double first,
                               double last, const CJAxisLabel& title, bool grid, CWColorRef text);
// "RBW" and "Span" with their frequencies one line below.
void DrawSpectrumImageTexts(CWDrawSurface& surface, const CJRect& rbwAt, const CJRect& spanAt, double rbwHz,
                            double spanHz, CWColorRef text);
// The saved picture: width x height filled with the background, then drawn.
[[nodiscard]] QImage RenderSpectrumImageExport(int width, int height, CWColorRef background,
                                               const std::function<void(CWDrawSurface&)>& draw);
// The printed picture: width x height recorded from paint, which gets the page rectangle.
[[nodiscard]] QPicture RecordSpectrumImagePicture(int width, int height,
                                                  const std::function<void(CWDrawSurface&, const CJRect&)>& paint);
