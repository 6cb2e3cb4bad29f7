/*
 * Holds the numbered data sets and memory traces of an x-y plot and paints them in layers. Setters
 * store data and raise hasData, without which DrawAll paints only the background. DrawAll computes
 * the axes first, since the later steps turn values into pixels with the axis limits, the scales
 * and the plot area. Traces go through one shared loop that picks sets and colours, then to bar,
 * line or symbol drawing in the number type they are stored in. Lines are reduced by pixel column
 * before they reach the surface. The same data can be written as tab-separated text.
 */
#include "plots/CWPlot2D.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>

#include "core/CJError.h"
#include "core/NumberText.h"
#include "plots/CWAxisProjection.h"
#include "plots/CWColors.h"
#include "plots/CWPolylineReducer.h"

namespace {

// Numbers count from 1 while the arrays count from 0, so k - 1 is a valid index once this has
// passed. Writing data is limited to the data sets in use; labels, colours and GetDataset accept
// numbers up to kMaxDatasets.
void CheckDatasetNumber(int k, int last) {
  if (k < 1 || k > last) throw CJError("Invalid data set number.");
}

// The colour of a trace: "Invalid color for plotting data." outside the palette.
CWColorRef PlotColor(int index) {
  if (!CWColors::IsValidIndex(index)) throw CJError("Invalid color for plotting data.");
  return CWColors::GetRGBColor(index);
}

// The pieces of a notation between its "|" separators (one piece when there is none).
std::vector<std::string_view> SplitPieces(std::string_view text) {
  // The pieces are views into the text, which must outlive them. "A||B" gives "A", an empty piece
  // and "B"; an empty text gives one empty piece. Callers rely on the empty pieces to keep blank
  // lines.
  std::vector<std::string_view> pieces;
  for (;;) {
    const std::size_t bar = text.find('|');
    pieces.push_back(text.substr(0, bar));
    if (bar == std::string_view::npos) return pieces;
    text.remove_prefix(bar + 1);
  }
}

constexpr int kNotationLineStepPx = 12;
constexpr int kNotationLeftPx = 2;

// "%f" for single precision, "%.12lE" for double precision.
std::string FormatForFile(double value, CWPlotDataset::Precision precision) {
  if (precision == CWPlotDataset::Precision::Float) return FormatFixed(value, 6);
  std::string text = FormatScientific(value, 12);
  // Raises the exponent letter, so 1.5 becomes 1.500000000000E+00. The cast to unsigned char is
  // needed because toupper is undefined for negative char values.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
  return text;
}

}  // namespace

CWPlot2D::CWPlot2D() = default;

CWPlot2D::~CWPlot2D() = default;

// Guards the loops that use the count as their bound: past this check, k - 1 stays inside the
// arrays of kMaxDatasets entries.
int CWPlot2D::CheckedNumDatasets() const {
  if (numDatasets < 1 || numDatasets > kMaxDatasets) throw CJError("Invalid number of data sets.");
  return numDatasets;
}

// ---- Setters ----------------------------------------------------------------------------------------

void CWPlot2D::SetTopRightNotation(std::string_view text) { topRightNotation_ = std::string(text); }

void CWPlot2D::SetTopLeftNotation(std::string_view text) { topLeftNotation_ = std::string(text); }

void CWPlot2D::SetBottomLeftNotation(std::string_view text) { bottomLeftNotation_ = std::string(text); }

void CWPlot2D::SetDatasetLabel(std::string_view label, int k) {
  try {
    CheckDatasetNumber(k, kMaxDatasets);
    // A label may be given to a set beyond the current count; the legend shows it only once
    // numDatasets reaches that number.
    labels_[static_cast<std::size_t>(k - 1)] = std::string(label);
  }
  CJ_RETHROW_WITH("CWPlot2D::SetDatasetLabel")
}

void CWPlot2D::ClearDatasetLabels() {
  // Removes the labels rather than emptying them: the legend skips a missing label, whereas an
  // empty one would still take its 5 pixel gap.
  for (std::optional<std::string>& label : labels_) label.reset();
}

const std::optional<std::string>& CWPlot2D::GetDatasetLabel(int k) const {
  try {
    CheckDatasetNumber(k, kMaxDatasets);
    return labels_[static_cast<std::size_t>(k - 1)];
  }
  CJ_RETHROW_WITH("CWPlot2D::GetDatasetLabel")
}

void CWPlot2D::SetDatasetColor(int color, int k) {
  try {
    CheckDatasetNumber(k, kMaxDatasets);
    if (!CWColors::IsValidIndex(color)) throw CJError("Invalid color.");
    datasetColor[static_cast<std::size_t>(k - 1)] = color;
  }
  CJ_RETHROW_WITH("CWPlot2D::SetDatasetColor")
}

void CWPlot2D::SetNumDatasets(int n) {
  if (n < 1 || n > kMaxDatasets) throw CJError("Invalid number of data sets.", "CWPlot2D::SetNumDatasets");
  // Changes only the count. Sets above a lowered count keep their points but are neither drawn nor
  // saved, and a raised count can bring in empty sets, which CheckedDataset refuses once their
  // drawing is switched on.
  numDatasets = n;
}

// Shared by the float and double overloads, so errors carry their public name. The number is
// checked against the current count, so SetNumDatasets has to come first when a higher set is to
// be filled. hasData is raised last, so a refused call leaves it as it was.
template <typename X>
void CWPlot2D::SetDataset(const X* x, const float* y, int count, int k) {
  try {
    if (x == nullptr || y == nullptr) throw CJError("Null pointer to input data.");
    if (count <= 0) throw CJError("Invalid number of input points.");
    CheckDatasetNumber(k, numDatasets);
    datasets_[static_cast<std::size_t>(k - 1)].Set(x, y, count);
    hasData = true;
  }
  CJ_RETHROW_WITH("CWPlot2D::SetDatasetData")
}

void CWPlot2D::SetDatasetData(const float* x, const float* y, int count, int k) { SetDataset(x, y, count, k); }

// Gives the set its x grid and hands out the y values for the caller to fill in place. hasData is
// already true on return, so the values should be written before the next drawing.
std::span<float> CWPlot2D::DatasetOverGrid(const CWSampleGrid& x, int k) {
  try {
    if (x.size() == 0) throw CJError("Invalid number of input points.");
    CheckDatasetNumber(k, numDatasets);
    const std::span<float> y = datasets_[static_cast<std::size_t>(k - 1)].SetOverGrid(x);
    hasData = true;
    return y;
  }
  CJ_RETHROW_WITH("CWPlot2D::DatasetOverGrid")
}

void CWPlot2D::SetDatasetData(const double* x, const float* y, int count, int k) { SetDataset(x, y, count, k); }

// Hands out the x and y storage of the set for writing in place, under the same rule as
// DatasetOverGrid: hasData is raised before the caller has written anything.
std::pair<std::span<float>, std::span<float>> CWPlot2D::DatasetToWrite(int count, int k) {
  try {
    if (count <= 0) throw CJError("Invalid number of input points.");
    CheckDatasetNumber(k, numDatasets);
    const auto values = datasets_[static_cast<std::size_t>(k - 1)].FloatsToWrite(count);
    hasData = true;
    return values;
  }
  CJ_RETHROW_WITH("CWPlot2D::DatasetToWrite")
}

// Memory traces are checked against their own fixed number, not against numDatasets. Filling one
// also raises hasData, so a plot can be drawn with a memory trace and no data set, provided that
// no set in use is switched on while empty.
template <typename X, typename Y>
void CWPlot2D::SetMemory(const X* x, const Y* y, int count, int m) {
  try {
    if (x == nullptr || y == nullptr) throw CJError("Null pointer to input data.");
    if (count <= 0) throw CJError("Invalid number of input points.");
    CheckDatasetNumber(m, kNumMemoryTraces);
    memory_[static_cast<std::size_t>(m - 1)].Set(x, y, count);
    hasData = true;
  }
  CJ_RETHROW_WITH("CWPlot2D::SetMemoryDatasetData")
}

void CWPlot2D::SetMemoryDatasetData(const float* x, const float* y, int count, int m) {
  SetMemory(x, y, count, m);
}

void CWPlot2D::SetMemoryDatasetData(const double* x, const float* y, int count, int m) {
  SetMemory(x, y, count, m);
}

void CWPlot2D::SetMemoryDatasetData(const float* x, const double* y, int count, int m) {
  SetMemory(x, y, count, m);
}

void CWPlot2D::SetMemoryDatasetData(const double* x, const double* y, int count, int m) {
  SetMemory(x, y, count, m);
}

void CWPlot2D::SaveDatasetToMemory(int k, int m) {
  try {
    CheckDatasetNumber(k, numDatasets);
    CheckDatasetNumber(m, kNumMemoryTraces);
    const CWPlotDataset& dataset = datasets_[static_cast<std::size_t>(k - 1)];
    // An empty data set leaves the memory trace as it was instead of clearing it, and raises no
    // error.
    if (dataset.IsEmpty()) return;
    memory_[static_cast<std::size_t>(m - 1)] = dataset;
    hasData = true;
  }
  CJ_RETHROW_WITH("CWPlot2D::SaveDatasetToMemory")
}

// Each colour is stored as soon as it has passed its check, so an invalid background throws after
// the label, notation and grid colours have been set. The grid has no parameter and goes back to
// grey on the way.
void CWPlot2D::SetColors(int axesLabel, int notation, int background) {
  try {
    if (!CWColors::IsValidIndex(axesLabel)) throw CJError("Invalid axes label color.");
    axesLabelColor = axesLabel;
    if (!CWColors::IsValidIndex(notation)) throw CJError("Invalid notation color.");
    notationColor = notation;
    gridColor = COLOR_GREY;
    if (!CWColors::IsValidIndex(background)) throw CJError("Invalid background color.");
    backgroundColor = background;
  }
  CJ_RETHROW_WITH("CWPlot2D::SetColors")
}

// The memory traces keep their points, but with hasData false DrawAll shows only the background
// until new data arrives or hasData is raised again.
void CWPlot2D::ClearDatasets() {
  for (CWPlotDataset& dataset : datasets_) dataset.Clear();
  hasData = false;
}

const CWPlotDataset& CWPlot2D::GetDataset(int k) const {
  try {
    CheckDatasetNumber(k, kMaxDatasets);
    return datasets_[static_cast<std::size_t>(k - 1)];
  }
  CJ_RETHROW_WITH("CWPlot2D::GetDataset")
}

const CWPlotDataset& CWPlot2D::GetMemoryTrace(int m) const {
  try {
    CheckDatasetNumber(m, kNumMemoryTraces);
    return memory_[static_cast<std::size_t>(m - 1)];
  }
  CJ_RETHROW_WITH("CWPlot2D::GetMemoryTrace")
}

// ---- Drawing ------------------------------------------------------------------------------------------

void CWPlot2D::DrawAll(CWDrawSurface& surface, bool printer) {
  try {
    if (!hasData) {
      EraseBackground(surface);
      return;
    }
    // From here on the order of calls is the stacking order, later layers covering earlier ones.
    // Background blocks lie under the grid, the traces over labels and legend, and the frame comes
    // after the traces so that a curve running along an edge does not hide it.
    ComputeAxes();
    EraseBackground(surface);
    PaintBackgroundBlocks(surface);
    if (gridOn) PaintGrid(surface);
    PaintAxesLabels(surface);
    PaintLegend(surface);
    PaintNotations(surface);
    PlotData(surface, printer);
    if (gridOn) PaintFrame(surface);
    PaintMarker(surface);
    PaintPiB(surface);
  }
  CJ_RETHROW_WITH("CWPlot2D::DrawAll")
}

void CWPlot2D::EraseBackground(CWDrawSurface& surface) {
  try {
    surface.FillRect(drawRect, CWColors::GetRGBColor(backgroundColor));
  }
  CJ_RETHROW_WITH("CWPlot2D::EraseBackground")
}

void CWPlot2D::PaintBackgroundBlocks(CWDrawSurface& surface) {
  static constexpr CWHatch kHatches[] = {CWHatch::DiagonalCross, CWHatch::Upward, CWHatch::Downward,
                                         CWHatch::Horizontal};
  try {
    for (int i = 0; i < blocks.GetCount(); ++i) {
      const CWBackgroundBlock& block = *blocks.GetItem(i);
      // The style indexes kHatches, so a value outside 0 to 3 has to be skipped before it is used.
      if (!block.shown || block.hatchStyle < 0 || block.hatchStyle > 3) continue;
      const CWColorRef color = CWColors::GetRGBColor(block.color);
      // Limits beyond the axis are cut to its end: on an axis from 0 to 10, a block from 2 to 20
      // is filled from 2 to 10. Pairing startX with yMin and stopX with yMax gives the bottom left
      // and top right corners.
      const CWPoint startBottom = ValueToPixelClamped(block.startX, yMin);
      const CWPoint stopTop = ValueToPixelClamped(block.stopX, yMax);
      surface.FillHatchedRect({startBottom.x, stopTop.y, stopTop.x, startBottom.y},
                              kHatches[block.hatchStyle], color);
      const CWSegment edges[] = {{{startBottom.x, plotArea.bottom}, {startBottom.x, plotArea.top}},
                                 {{stopTop.x, plotArea.bottom}, {stopTop.x, plotArea.top}}};
      surface.DrawSegments(edges, {color, 0});
    }
  }
  CJ_RETHROW_WITH("CWPlot2D::PaintBackgroundBlocks")
}

void CWPlot2D::PaintLegend(CWDrawSurface& surface) {
  try {
    if (!legendOn) return;
    const int n = CheckedNumDatasets();
    int x = plotArea.right - 1;
    const int baseline = plotArea.top + 10;
    // Goes from the last set to the first because the labels are right-aligned and x moves left,
    // so they read in rising order. With the plot's right edge at 500 and a second label 40 pixels
    // wide, label 2 ends at 499 and label 1 at 454.
    for (int k = n; k >= 1; --k) {
      const auto& label = labels_[static_cast<std::size_t>(k - 1)];
      if (!label) continue;
      surface.DrawText({x, baseline}, *label, textFont, {CWHAlign::Right, CWVAlign::Baseline},
                       CWColors::GetRGBColor(datasetColor[static_cast<std::size_t>(k - 1)]));
      x -= surface.MeasureText(*label, textFont).width + 5;
    }
  }
  CJ_RETHROW_WITH("CWPlot2D::PaintLegend")
}

void CWPlot2D::PaintNotations(CWDrawSurface& surface) {
  try {
    if (!topRightNotationOn && !topLeftNotationOn && !bottomLeftNotationOn && !memoryOn[0] && !memoryOn[1]) {
      return;
    }
    const CWColorRef color = CWColors::GetRGBColor(notationColor);
    if (topRightNotation_) {
      surface.DrawText({plotArea.right, plotArea.top - 4}, *topRightNotation_, textFont,
                       {CWHAlign::Right, CWVAlign::Baseline}, color);
    }
    const CWTextAlign leftTop{CWHAlign::Left, CWVAlign::Top};
    if (topLeftNotationOn && topLeftNotation_) {
      const auto pieces = SplitPieces(*topLeftNotation_);
      for (std::size_t j = 0; j < pieces.size(); ++j) {
        const int y = 2 + kNotationLineStepPx * static_cast<int>(j);
        // An empty piece draws nothing but still uses up its line, so "A||B" puts A at y 2 and B
        // at y 26.
        if (!pieces[j].empty()) surface.DrawText({kNotationLeftPx, y}, pieces[j], textFont, leftTop, color);
      }
    }
    if (bottomLeftNotationOn && bottomLeftNotation_) {
      const auto pieces = SplitPieces(*bottomLeftNotation_);
      // Counts up from the bottom edge so that the last line ends 2 pixels above it. With the
      // bottom at 300 and three pieces, the lines start at 262, 274 and 286.
      const int first = drawRect.bottom - kNotationLineStepPx * static_cast<int>(pieces.size()) - 2;
      for (std::size_t j = 0; j < pieces.size(); ++j) {
        const int y = first + kNotationLineStepPx * static_cast<int>(j);
        if (!pieces[j].empty()) surface.DrawText({kNotationLeftPx, y}, pieces[j], textFont, leftTop, color);
      }
    }
    int y = plotArea.top;
    for (int m = 1; m <= kNumMemoryTraces; ++m) {
      if (!memoryOn[static_cast<std::size_t>(m - 1)]) continue;
      // Builds "M1", "M2" and so on from a single digit, which works for trace numbers up to 9. y
      // advances only for traces that are shown, so the labels leave no gaps.
      const char label[] = {'M', static_cast<char>('0' + m), '\0'};
      surface.DrawText({drawRect.right - 2, y}, label, textFont,
                       {CWHAlign::Right, CWVAlign::Top},
                       CWColors::GetRGBColor(memoryColor[static_cast<std::size_t>(m - 1)]));
      y += kNotationLineStepPx;
    }
  }
  CJ_RETHROW_WITH("CWPlot2D::PaintNotations")
}

// The x where the bottom left notation ends, for a layout that has to keep clear of it: a widest
// piece of 40 pixels gives 42. Zero means that there is nothing to avoid, also when the pieces
// have no width. It must use the same font and left margin as PaintNotations.
int CWPlot2D::BottomLeftNotationRight(CWDrawSurface& surface) const {
  if (!bottomLeftNotationOn || !bottomLeftNotation_) return 0;
  int widest = 0;
  for (const std::string_view piece : SplitPieces(*bottomLeftNotation_)) {
    widest = std::max(widest, surface.MeasureText(piece, textFont).width);
  }
  return widest == 0 ? 0 : kNotationLeftPx + widest;
}

void CWPlot2D::PaintFrame(CWDrawSurface& surface) {
  try {
    const CJRect& a = plotArea;
    // The first corner is repeated at the end, since a polyline does not close itself.
    const CWPoint corners[] = {{a.left, a.bottom}, {a.right, a.bottom}, {a.right, a.top},
                               {a.left, a.top}, {a.left, a.bottom}};
    surface.DrawPolyline(corners, {CWColors::GetRGBColor(gridColor), 0});
  }
  CJ_RETHROW_WITH("CWPlot2D::PaintFrame")
}

void CWPlot2D::PaintMarker(CWDrawSurface&) {}

void CWPlot2D::PaintPiB(CWDrawSurface&) {}

void CWPlot2D::PlotData(CWDrawSurface& surface, bool printer) {
  try {
    // Bars are filled areas and go first; drawn later they would cover the lines and symbols.
    PlotDataWithBars(surface);
    PlotDataWithLines(surface, printer);
    PlotDataWithSymbols(surface);
  }
  CJ_RETHROW_WITH("CWPlot2D::PlotData")
}

// Does not check k, so callers pass only numbers from 1 to the checked count. The message speaks
// of x data, but the test is for a set without points.
const CWPlotDataset& CWPlot2D::CheckedDataset(int k) const {
  const CWPlotDataset& dataset = datasets_[static_cast<std::size_t>(k - 1)];
  if (dataset.IsEmpty()) throw CJError("Null pointer to x data.");
  return dataset;
}

// Calls draw with the points and colour of each trace whose flag is on. Memory traces come first,
// so the data sets are painted over them. A memory trace shares the flag of the data set with the
// same number and also needs its own memoryOn. Empty memory traces are passed over, whereas an
// empty data set that is switched on throws.
template <typename Draw>
void CWPlot2D::ForEachDrawnTrace(const std::array<bool, kMaxDatasets>& flags, bool withMemory, Draw&& draw) {
  const int n = CheckedNumDatasets();
  if (withMemory) {
    for (std::size_t m = 0; m < memory_.size(); ++m) {
      if (memoryOn[m] && flags[m] && !memory_[m].IsEmpty()) draw(memory_[m], PlotColor(memoryColor[m]));
    }
  }
  for (int k = 1; k <= n; ++k) {
    if (!flags[static_cast<std::size_t>(k - 1)]) continue;
    const CWPlotDataset& dataset = CheckedDataset(k);
    draw(dataset, PlotColor(datasetColor[static_cast<std::size_t>(k - 1)]));
  }
}

void CWPlot2D::PlotDataWithLines(CWDrawSurface& surface, bool printer) {
  try {
    if (!hasData) return;
    const int penWidth = printer ? 1 : 0;
    ForEachDrawnTrace(lineOn, true, [&](const CWPlotDataset& trace, CWColorRef color) {
      // Worked out once per trace, because it decides for all its pieces whether DrawLines may
      // search for the column ends or has to map every x value.
      const bool xNondecreasing = trace.IsXNondecreasing();
      trace.VisitValues([&](auto x, auto y) { DrawLines(surface, x, y, {color, penWidth}, xNondecreasing); });
    });
  }
  CJ_RETHROW_WITH("CWPlot2D::PlotDataWithLines")
}

void CWPlot2D::PlotDataWithSymbols(CWDrawSurface& surface) {
  try {
    if (!hasData) return;
    ForEachDrawnTrace(symbolOn, true, [&](const CWPlotDataset& trace, CWColorRef color) {
      trace.VisitValues([&](auto x, auto y) { DrawSymbols(surface, x, y, {color, 0}); });
    });
  }
  CJ_RETHROW_WITH("CWPlot2D::PlotDataWithSymbols")
}

void CWPlot2D::PlotDataWithBars(CWDrawSurface& surface) {
  try {
    if (!hasData) return;
    // The false leaves memory traces out: they are shown by lines and symbols, not by bars.
    ForEachDrawnTrace(barOn, false, [&](const CWPlotDataset& trace, CWColorRef color) {
      trace.VisitValues([&](auto x, auto y) { DrawBars(surface, x, y, color); });
    });
  }
  CJ_RETHROW_WITH("CWPlot2D::PlotDataWithBars")
}

CWAxisProjection CWPlot2D::XProjection() const {
  return {xMin, xMax, logX, xScale, plotArea.left};
}

// The scale is negative because pixel rows grow downwards while values grow upwards; yMin
// therefore falls on the bottom edge. On a logarithmic axis the scale counts pixels per decade.
CWAxisProjection CWPlot2D::YProjection() const {
  return {yMin, yMax, logY, -yScale, plotArea.bottom};
}

template <typename XValues, typename Y>
void CWPlot2D::DrawLines(CWDrawSurface& surface, const XValues& x, std::span<const Y> y, const CWPen& pen,
                         bool xNondecreasing) {
  const CWAxisProjection mapX = XProjection();
  const CWAxisProjection mapY = YProjection();
  const std::size_t count = x.size();
  // Sized for the largest piece and kept between calls, so pieces and later traces reuse the
  // memory.
  pixelX_.resize(std::min<std::size_t>(count, kMaxPolylinePoints));
  pixelY_.resize(pixelX_.size());
  for (std::size_t start = 0; start < count; start += kMaxPolylinePoints) {
    const std::size_t n = std::min<std::size_t>(count - start, kMaxPolylinePoints);
    if (n < 2) continue;
    // The rows are needed on both paths and must be ready first, since ReduceByColumnSearch reads
    // them from pixelY_. The x values are mapped only on the other path; skipping that is what the
    // search saves.
    mapY.Map(y.subspan(start, n), pixelY_.data());
    if (xNondecreasing) {
      ReduceByColumnSearch(mapX, x.subspan(start, n));
    } else {
      mapX.Map(x.subspan(start, n), pixelX_.data());
      CWPolylineReducer::Reduce({pixelX_.data(), n}, {pixelY_.data(), n}, points_);
    }
    surface.DrawPolyline(points_, pen);
  }
}

// Needs x values that never decrease, and pixelY_ holding the rows of these same points from index
// 0. Leaves the reduced polyline in points_.
template <typename XValues>
void CWPlot2D::ReduceByColumnSearch(const CWAxisProjection& mapX, const XValues& x) {
  // The projection keeps the order of the values, so the points of one column lie together. The end
  // of each run is searched for around the length of the run before (evenly spaced samples give runs
  // of about one length), by galloping, then halving; each probe may be a cache miss.
  points_.clear();
  const std::size_t n = x.size();
  std::size_t start = 0;
  std::size_t previousRun = 1;
  while (start < n) {
    const int column = mapX(x[start]);
    const auto inColumn = [&](std::size_t i) { return mapX(x[i]) == column; };
    std::size_t inside = start;  // the last index known to lie in the column
    std::size_t outside = n;     // an index known to lie beyond it (or the end)
    // With runs of 20 samples and start at 100, the guess is 119. It lies in the column, the next
    // probe at 120 does not, and the run is settled after two probes. On the first run the guess
    // equals start and is not used.
    const std::size_t guess = start + previousRun - 1;
    if (guess > start && guess < n) (inColumn(guess) ? inside : outside) = guess;
    // The steps double (1, 2, 4 and so on) until a probe leaves the column or would reach outside,
    // so a long run takes few probes.
    for (std::size_t step = 1; inside + step < outside; step *= 2) {
      if (!inColumn(inside + step)) {
        outside = inside + step;
        break;
      }
      inside += step;
    }
    // Inside stays in the column and outside beyond it, so when they are neighbours outside is the
    // end of the run. It is at least start + 1, which keeps the outer loop moving.
    while (outside - inside > 1) {
      const std::size_t middle = inside + (outside - inside) / 2;
      (inColumn(middle) ? inside : outside) = middle;
    }
    CWPolylineReducer::AppendRun(column, {pixelY_.data() + start, outside - start}, points_);
    previousRun = outside - start;
    start = outside;
  }
}

template <typename XValues, typename Y>
void CWPlot2D::DrawSymbols(CWDrawSurface& surface, const XValues& x, std::span<const Y> y,
                           const CWPen& pen) {
  const CWAxisProjection mapX = XProjection();
  const CWAxisProjection mapY = YProjection();
  // Half the size of the plus sign: its arms reach s pixels to each side of the point.
  const int s = symbolHalfSizePx;
  const std::size_t count = x.size();
  for (std::size_t start = 0; start < count; start += kMaxPolylinePoints) {
    // Points go out in batches, which bounds segments_ to two entries for each of at most
    // kMaxPolylinePoints points.
    const std::size_t end = std::min(count, start + kMaxPolylinePoints);
    segments_.clear();
    for (std::size_t i = start; i < end; ++i) {
      const int px = mapX(x[i]);
      const int py = mapY(y[i]);
      segments_.push_back({{px - s, py}, {px + s, py}});
      segments_.push_back({{px, py - s}, {px, py + s}});
    }
    surface.DrawSegments(segments_, pen);
  }
}

template <typename XValues, typename Y>
void CWPlot2D::DrawBars(CWDrawSurface& surface, const XValues& x, std::span<const Y> y,
                        CWColorRef color) {
  const double ySpan = yMax - yMin;
  // Compares the value itself with the height of the axis, not its distance from yMin: with a span
  // of 100, values from -0.1 to 0.1 count as too small.
  const auto tooSmall = [&](double v) { return std::fabs(v / ySpan) <= 0.001; };
  const std::size_t count = x.size();
  if (!logX) {
    // barWidth is in units of the x axis, not in pixels, so bars widen as the axis is zoomed in.
    const double half = barWidth / 2.0;
    for (std::size_t i = 0; i < count; ++i) {
      if (!tooSmall(y[i])) FillBar(surface, x[i] - half, x[i] + half, y[i], color);
    }
    return;
  }
  // On a logarithmic axis a bar reaches halfway to its neighbours; a lone point has no width.
  if (count < 2) return;
  // The end bars stop at their own x value, having no neighbour beyond it. The halfway points are
  // arithmetic means even on this axis: x values of 1, 10 and 100 give bars from 1 to 5.5, 5.5 to
  // 55 and 55 to 100.
  FillBar(surface, x[0], (x[0] + x[1]) / 2.0, y[0], color);
  for (std::size_t i = 1; i + 1 < count; ++i) {
    if (!tooSmall(y[i])) FillBar(surface, (x[i - 1] + x[i]) / 2.0, (x[i] + x[i + 1]) / 2.0, y[i], color);
  }
  FillBar(surface, (x[count - 2] + x[count - 1]) / 2.0, x[count - 1], y[count - 1], color);
}

// Bars stand on the lower end of the axis, not on zero. Both corners are limited to the axes, so a
// bar never leaves the plot area, and a value at or below yMin gives one without height.
void CWPlot2D::FillBar(CWDrawSurface& surface, double left, double right, double y, CWColorRef color) {
  const CWPoint topLeft = ValueToPixelClamped(left, y);
  const CWPoint bottomRight = ValueToPixelClamped(right, yMin);
  surface.FillRect({topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}, color);
}

// ---- Values and pixels ----------------------------------------------------------------------------

template <typename X, typename Y>
void CWPlot2D::MapValues(const X* x, const Y* y, int* pixelX, int* pixelY, int count) const {
  // Both output arrays must have room for count pixels. The results come from the same projections
  // as the drawn traces, so they agree with what is on screen.
  try {
    if (x == nullptr || y == nullptr) throw CJError("Null pointer to input data.");
    if (pixelX == nullptr || pixelY == nullptr) throw CJError("Null pointer to output data.");
    if (count <= 0) throw CJError("Invalid number of input points.");
    const auto n = static_cast<std::size_t>(count);
    XProjection().Map(std::span<const X>(x, n), pixelX);
    YProjection().Map(std::span<const Y>(y, n), pixelY);
  }
  CJ_RETHROW_WITH("CWPlot2D::MapToPoints")
}

void CWPlot2D::MapToPoints(const float* x, const float* y, int* pixelX, int* pixelY, int count) const {
  MapValues(x, y, pixelX, pixelY, count);
}

void CWPlot2D::MapToPoints(const double* x, const float* y, int* pixelX, int* pixelY, int count) const {
  MapValues(x, y, pixelX, pixelY, count);
}

void CWPlot2D::MapToPoints(const float* x, const double* y, int* pixelX, int* pixelY, int count) const {
  MapValues(x, y, pixelX, pixelY, count);
}

void CWPlot2D::MapToPoints(const double* x, const double* y, int* pixelX, int* pixelY, int count) const {
  MapValues(x, y, pixelX, pixelY, count);
}

bool CWPlot2D::ValueToPixel(double x, double y, CWPoint& pixel) const {
  const CJRect& a = plotArea;
  const double width = a.right - a.left;
  const double height = a.bottom - a.top;
  double px = 0.0;
  double py = 0.0;
  if (logX) {
    const double fraction = (std::log10(x) - std::log10(xMin)) / (std::log10(xMax) - std::log10(xMin));
    px = a.left + std::round(fraction * width);
  } else {
    // Adds a half and cuts off the fraction: with a plot area from 100 to 600 and an axis from 0
    // to 10, x = 2.5 gives 100 + 125 = 225.
    px = a.left + std::trunc(width * (x - xMin) / (xMax - xMin) + 0.5);
  }
  if (logY) {
    const double fraction = (std::log10(y) - std::log10(yMin)) / (std::log10(yMax) - std::log10(yMin));
    py = a.bottom - std::round(fraction * height);
  } else {
    py = a.top + std::trunc(height * (yMax - y) / (yMax - yMin) + 0.5);
  }
  pixel = {CWAxisProjection::Saturated(px, a.left), CWAxisProjection::Saturated(py, a.bottom)};
  // The pixel is set even when the result is false. NaN, as from the logarithm of a negative
  // value, has to be tested on the doubles because an int cannot hold it. Points on the edges
  // count as inside.
  return !std::isnan(px) && !std::isnan(py) && pixel.x >= a.left && pixel.x <= a.right &&
         pixel.y >= a.top && pixel.y <= a.bottom;
}

// The reverse of ValueToPixel, up to rounding. Pixels outside the plot area are not limited and
// give values beyond the axis. On a logarithmic axis from 1 to 100 the middle pixel gives 10.
CWDataPoint CWPlot2D::PixelToValue(CWPoint pixel) const {
  const CJRect& a = plotArea;
  const double fx = static_cast<double>(pixel.x - a.left) / (a.right - a.left);
  const double fy = static_cast<double>(pixel.y - a.top) / (a.bottom - a.top);
  CWDataPoint value;
  if (logX) {
    value.x = std::pow(10.0, std::log10(xMin) + (std::log10(xMax) - std::log10(xMin)) * fx);
  } else {
    value.x = xMin + (xMax - xMin) * fx;
  }
  if (logY) {
    value.y = std::pow(10.0, std::log10(yMax) - (std::log10(yMax) - std::log10(yMin)) * fy);
  } else {
    value.y = yMax - (yMax - yMin) * fy;
  }
  return value;
}

CWDataPoint CWPlot2D::Clamped(double x, double y) const {
  x = x > xMax ? xMax : x;
  // Written so that NaN, which fails both comparisons, ends up at xMin; the test x < xMin ? xMin :
  // x would let it through. The same holds for y below.
  x = x >= xMin ? x : xMin;
  y = y > yMax ? yMax : y;
  y = y >= yMin ? y : yMin;
  return {x, y};
}

CWPoint CWPlot2D::ValueToPixelClamped(double x, double y) const {
  const CWDataPoint v = Clamped(x, y);
  // The value is limited first, so the logarithm gets a positive number as long as xMin is
  // positive.
  const double dx = logX ? std::log10(v.x) - std::log10(xMin) : v.x - xMin;
  const double dy = logY ? std::log10(v.y) - std::log10(yMin) : v.y - yMin;
  return {CWAxisProjection::Saturated(std::round(plotArea.left + dx * xScale), plotArea.left),
          CWAxisProjection::Saturated(std::round(plotArea.bottom - dy * yScale), plotArea.bottom)};
}

// ---- Data file ------------------------------------------------------------------------------------

void CWPlot2D::SaveDataToFile(const std::filesystem::path& fileName) {
  try {
    if (!hasData) return;
    if (fileName.empty()) throw CJError("Null pointer to file name.");
    const int n = CheckedNumDatasets();
    for (int k = 1; k <= n; ++k) {
      const CWPlotDataset& dataset = CheckedDataset(k);
      // Comparing each set with the one before is enough to make all counts equal, so the rows
      // below can index any set with the same i. These checks come before the file is opened,
      // because opening it empties an existing file.
      if (k > 1 && dataset.GetNumPoints() != datasets_[static_cast<std::size_t>(k - 2)].GetNumPoints()) {
        throw CJError("Attempt to write a file with differing number of points in the data sets.");
      }
    }
    const std::string xTitle = CJAxisScale::StripUnitsFromText(xAxisTitle.value_or(""));
    const std::string yTitle = CJAxisScale::StripUnitsFromText(yAxisTitle.value_or(""));

    // Binary mode writes the "\r\n" line ends unchanged on every platform.
    std::ofstream file(fileName, std::ios::binary | std::ios::trunc);
    if (!file) throw CJError("Error creating output file.");
    std::string line = xTitle;
    for (int k = 1; k <= n; ++k) {
      const auto& label = labels_[static_cast<std::size_t>(k - 1)];
      line += "\t" + (label ? *label + " " + yTitle : yTitle);
    }
    file << line << "\r\n";

    // The x column comes from the first set alone; the other sets add only their y values, and
    // their x values are not compared with it.
    const CWPlotDataset& first = datasets_[0];
    for (int i = 0; i < first.GetNumPoints(); ++i) {
      line = first.VisitValues(
          [&](auto x, auto) { return FormatForFile(x[static_cast<std::size_t>(i)], first.GetXPrecision()); });
      for (int k = 1; k <= n; ++k) {
        const CWPlotDataset& dataset = datasets_[static_cast<std::size_t>(k - 1)];
        line += '\t';
        line += dataset.VisitValues(
            [&](auto, auto y) { return FormatForFile(y[static_cast<std::size_t>(i)], dataset.GetYPrecision()); });
      }
      file << line << "\r\n";
    }
    file.close();
    // Buffered text may reach the disk only on closing, so a failed write, such as on a full disk,
    // can be seen only after it.
    if (!file) throw CJError("Error writing output file.");
  }
  CJ_RETHROW_WITH("CWPlot2D::SaveDataToFile")
}
