#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/CJRect.h"
#include "plots/CJAxisScale.h"
#include "plots/CWColors.h"
#include "plots/CWAxisProjection.h"
#include "plots/CWBackgroundBlockList.h"
#include "plots/CWDrawSurface.h"
#include "plots/CWPlotDataset.h"
#include "plots/CWSampleGrid.h"

// Pixels between the drawing rectangle and the plot area.
struct CWMargins {
  int left = -1;
  int top = -1;
  int right = -1;
  int bottom = -1;
  friend bool operator==(const CWMargins&, const CWMargins&) = default;
};

// A point in data units.
struct CWDataPoint {
  double x = 0.0;
  double y = 0.0;
};

// The x-y plot engine of every graph window that is not an image: up to eight datasets and two
// memory traces drawn as lines, symbols or bars, with axes, grid, legend, three notations and hatched
// band blocks, painted in one call (DrawAll) onto any drawing surface; and the plotted data as a text
// table.
//
// The owning window writes the public fields directly and uses the setters where a value is checked
// or copied. Dataset numbers k run from 1 to 8 and memory trace numbers m from 1 to 2; the arrays of
// fields hold dataset k at index k - 1. Colours are CWColors indexes.
//
// Automatic limits, scales and titles are recomputed by every DrawAll with data. Limits that cannot
// be drawn are made drawable first: an axis with a limit that is not a finite number becomes 0 ... 1
// (1 ... 10 when logarithmic, also for a limit not above 0); equal limits v ... v become v - |v|/10 ...
// v + |v|/10, or -1 ... 1 for v = 0 (logarithmic: v/10 ... 10v). Automatic limits come from the finite
// values only (on a logarithmic axis: the positive ones, widened to whole decades); without any such
// value the limits stay as they were. A NaN value is drawn on the plot area's left or bottom edge.
//
// Used on the thread of the owning window only; every failure is a CJError with the steps it passed
// on its trail ("CWPlot2D::PlotDataWithLines", "CWPlot2D::DrawAll").
class CWPlot2D {
 public:
  static constexpr int kMaxDatasets = 8;
  static constexpr int kNumMemoryTraces = 2;
  // Points of one polyline; longer traces are drawn in unjoined pieces of this many points.
  static constexpr int kMaxPolylinePoints = 16000;

  CWPlot2D();
  virtual ~CWPlot2D();
  CWPlot2D(const CWPlot2D&) = delete;
  CWPlot2D& operator=(const CWPlot2D&) = delete;

  // ---- Fields the owner writes ------------------------------------------------------------------
  bool gridOn = true;  // grid and frame around the plot area
  // Draw dataset k as a polyline; memory trace m is drawn with lines when lineOn of k = m is on.
  std::array<bool, kMaxDatasets> lineOn{true, true, true, true, true, true, true, true};
  // Draw dataset k as plus signs; memory trace m follows symbolOn of k = m.
  std::array<bool, kMaxDatasets> symbolOn{};
  // Draw dataset k as bars standing on the y minimum (memory traces never have bars).
  std::array<bool, kMaxDatasets> barOn{};
  std::array<bool, kNumMemoryTraces> memoryOn{};
  bool autoScaleX = true;
  bool autoScaleY = true;
  bool logX = false;
  bool logY = false;
  bool legendOn = false;
  // Adds 7 pixels to a default top margin and lets the notation pass run.
  bool topRightNotationOn = false;
  bool topLeftNotationOn = false;
  bool bottomLeftNotationOn = false;
  // Set by every data setter; while it is off DrawAll paints only the background.
  bool hasData = false;
  // Datasets 1 to numDatasets take part in drawing, legend, scaling and the data file; 1 to 8.
  int numDatasets = 1;
  int symbolHalfSizePx = 3;  // from the centre of a plus sign to the end of its arms
  int numVertGridLines = 9;  // across a linear x axis (9 lines, 10 divisions)
  int numHorzGridLines = 9;  // across a linear y axis
  double xMin = 0.0;  // axis limits, data units
  double xMax = 1.0;
  double yMin = 0.0;
  double yMax = 1.0;
  double xScale = 0.0;  // pixels per data unit (per decade when logarithmic); set by ComputeAxes
  double yScale = 0.0;
  double barWidth = 5.0;  // x data units, linear x axis
  // Units of the axis titles, set by ComputeAxes: tick values are divided by them.
  double xUnitDivisor = 1.0;
  double yUnitDivisor = 1.0;
  std::array<int, kMaxDatasets> datasetColor{COLOR_YELLOW, COLOR_YELLOW, COLOR_YELLOW, COLOR_YELLOW,
                                             COLOR_YELLOW, COLOR_YELLOW, COLOR_YELLOW, COLOR_YELLOW};
  std::array<int, kNumMemoryTraces> memoryColor{COLOR_ORANGE, COLOR_LIGHT_BLUE};
  int notationColor = COLOR_WHITE;
  int axesLabelColor = COLOR_LIGHT_GREY;  // tick labels and axis titles
  int gridColor = COLOR_GREY;              // grid and frame
  int backgroundColor = COLOR_BLACK;
  AXIS_TYPE xAxisType = AXIS_TYPE::I;
  AXIS_TYPE yAxisType = AXIS_TYPE::Q;
  // Made by ComputeAxes from the axis types; none before the first drawing with data.
  std::optional<std::string> xAxisTitle;
  std::optional<std::string> yAxisTitle;
  // The device area DrawAll paints; the owner sets it when its window is sized.
  CJRect drawRect;
  // The inner rectangle of the axes, set by ComputeAxes; its right and bottom edges are drawn on.
  CJRect plotArea;
  // Margins in use; -1 takes the default at the next axis computation.
  CWMargins margins;
  CWMargins defaultMargins{67, 10, 30, 40};
  CWFont textFont{CWFontFamily::Sans, 14, false, false};  // labels, x title, legend, notations
  CWFont turnedFont{CWFontFamily::Sans, 14, false, true};  // the y title
  CWBackgroundBlockList blocks;  // hatched x ranges behind the data

  // ---- Setters ------------------------------------------------------------------------------------
  void SetTopRightNotation(std::string_view text);
  // Pieces between "|" stand one below the other, 12 pixels apart.
  void SetTopLeftNotation(std::string_view text);
  void SetBottomLeftNotation(std::string_view text);
  [[nodiscard]] const std::optional<std::string>& GetTopRightNotation() const { return topRightNotation_; }
  [[nodiscard]] const std::optional<std::string>& GetTopLeftNotation() const { return topLeftNotation_; }
  [[nodiscard]] const std::optional<std::string>& GetBottomLeftNotation() const { return bottomLeftNotation_; }
  // Legend label and data-file column title of dataset k: "Invalid data set number.".
  void SetDatasetLabel(std::string_view label, int k);
  [[nodiscard]] const std::optional<std::string>& GetDatasetLabel(int k) const;
  // Leaves the eight datasets without labels.
  void ClearDatasetLabels();
  // "Invalid data set number.", "Invalid color.".
  void SetDatasetColor(int color, int k);
  // "Invalid number of data sets." outside 1 to 8.
  void SetNumDatasets(int n);
  // Copies count points into dataset k (1 to numDatasets) and sets has-data: "Null pointer to input
  // data.", "Invalid number of input points." (count < 1), "Invalid data set number.".
  void SetDatasetData(const float* x, const float* y, int count, int k);
  void SetDatasetData(const double* x, const float* y, int count, int k);
  // Dataset k (1 to numDatasets) drawn over a grid of samples, and sets has-data; returns its x.size()
  // y values for the caller to write (kept from the last call while the count stays). "Invalid number
  // of input points.", "Invalid data set number.".
  std::span<float> DatasetOverGrid(const CWSampleGrid& x, int k);
  // Dataset k (1 to numDatasets) of count float x and y values, and sets has-data; returns them for
  // the caller to write (kept from the last call while the count stays). "Invalid number of input
  // points.", "Invalid data set number.".
  std::pair<std::span<float>, std::span<float>> DatasetToWrite(int count, int k);
  // Copies count points into memory trace m and sets has-data; the trace's flag stays as it is.
  // "Null pointer to input data.", "Invalid number of input points.", "Invalid data set number.".
  void SetMemoryDatasetData(const float* x, const float* y, int count, int m);
  void SetMemoryDatasetData(const double* x, const float* y, int count, int m);
  void SetMemoryDatasetData(const float* x, const double* y, int count, int m);
  void SetMemoryDatasetData(const double* x, const double* y, int count, int m);
  // Copies dataset k (1 to numDatasets) into memory trace m; an empty dataset copies nothing.
  // "Invalid data set number.".
  void SaveDatasetToMemory(int k, int m);
  // Stored in this order, each checked first: "Invalid axes label color.", "Invalid notation color."
  // (the grid colour becomes 2 with the notation colour), "Invalid background color.".
  void SetColors(int axesLabelColor, int notationColor, int backgroundColor);
  // Frees the eight datasets and clears has-data; memory traces stay.
  void ClearDatasets();
  // Dataset k or memory trace m: "Invalid data set number.".
  [[nodiscard]] const CWPlotDataset& GetDataset(int k) const;
  [[nodiscard]] const CWPlotDataset& GetMemoryTrace(int m) const;

  // ---- Drawing --------------------------------------------------------------------------------------
  // Paints the plot into drawRect: without data only the background; otherwise axes, background,
  // band blocks, grid, labels, legend, notations, data, frame and the two overlays, in that order.
  // The printer flag widens the lines of the data. What was painted before a failure stays.
  void DrawAll(CWDrawSurface& surface, bool printer);
  // Margins, plot area, automatic limits, scales, titles and unit divisors.
  void ComputeAxes();
  void EraseBackground(CWDrawSurface& surface);
  void PaintBackgroundBlocks(CWDrawSurface& surface);
  void PaintGrid(CWDrawSurface& surface);
  void PaintAxesLabels(CWDrawSurface& surface);
  void PaintLegend(CWDrawSurface& surface);
  void PaintNotations(CWDrawSurface& surface);
  // Bars, then lines, then symbols.
  void PlotData(CWDrawSurface& surface, bool printer);
  void PlotDataWithBars(CWDrawSurface& surface);
  // Each trace in unjoined polylines of at most kMaxPolylinePoints points; within a polyline the
  // points of one pixel column are thinned to those that change a pixel. Where x never decreases the
  // columns' runs are found by search, so only the y values are mapped point by point.
  void PlotDataWithLines(CWDrawSurface& surface, bool printer);
  void PlotDataWithSymbols(CWDrawSurface& surface);
  void PaintFrame(CWDrawSurface& surface);
  // The marker overlay, painted after the frame; the tool window overrides it.
  virtual void PaintMarker(CWDrawSurface& surface);
  // The last overlay; the spectrum window paints its power-in-band read-outs here.
  virtual void PaintPiB(CWDrawSurface& surface);

  // Datasets 1 to numDatasets as a tab-separated table, lines ending in CR LF, numbers in the C
  // locale: a header of the x title and, per dataset, its label and the y title (titles without
  // their units), then one row per point with dataset 1's x value and each dataset's y value.
  // Nothing while has-data is off. "Null pointer to file name." (empty name), "Invalid number of data
  // sets.", "Null pointer to x data.", "Attempt to write a file with differing number of points in
  // the data sets.", "Error creating output file.", "Error writing output file.".
  virtual void SaveDataToFile(const std::filesystem::path& fileName);

  // Makes the pair span exactly ten steps around the values; a step not above 0 chooses one from
  // 1, 2, 3, 4, 5, 6, 8 times a power of ten. Limits that are not finite stay as they are.
  static void RoundAxisLimits(double& min, double& max, double step);
  // -180 ... 180 for data within it spanning more than 180 degrees; otherwise the limits go out to
  // multiples of 180 and are rounded automatically.
  static void RoundPhaseAxisLimits(double& min, double& max);

  // ---- Values and pixels (after ComputeAxes) -----------------------------------------------------
  // Maps count points to pixels as the lines are drawn: limited to the axes, rounded half to even.
  // "Null pointer to input data.", "Null pointer to output data.", "Invalid number of input points.".
  void MapToPoints(const float* x, const float* y, int* pixelX, int* pixelY, int count) const;
  void MapToPoints(const double* x, const float* y, int* pixelX, int* pixelY, int count) const;
  void MapToPoints(const float* x, const double* y, int* pixelX, int* pixelY, int count) const;
  void MapToPoints(const double* x, const double* y, int* pixelX, int* pixelY, int count) const;
  // The pixel of a value, not limited; true when it lies in the plot area (false for NaN).
  bool ValueToPixel(double x, double y, CWPoint& pixel) const;
  [[nodiscard]] CWDataPoint PixelToValue(CWPoint pixel) const;
  // The pixel of a value limited to the axes, rounded half away from zero (bars, band blocks).
  [[nodiscard]] CWPoint ValueToPixelClamped(double x, double y) const;

 private:
  [[nodiscard]] int CheckedNumDatasets() const;
  [[nodiscard]] CWDataPoint Clamped(double x, double y) const;
  template <typename X>
  void SetDataset(const X* x, const float* y, int count, int k);
  template <typename X, typename Y>
  void SetMemory(const X* x, const Y* y, int count, int m);
  template <typename X, typename Y>
  void MapValues(const X* x, const Y* y, int* pixelX, int* pixelY, int count) const;
  // The finite range of the x or y values of datasets 1 to n; positive values only when asked.
  [[nodiscard]] std::optional<std::pair<double, double>> DataRange(bool xValues, bool positiveOnly) const;
  void AutoScale(bool xAxis);
  // Dataset k with its values: "Null pointer to x data." when it has none.
  [[nodiscard]] const CWPlotDataset& CheckedDataset(int k) const;
  // Calls draw(trace, colour) for the memory traces (when asked) and datasets 1 to n whose flag is
  // on, in drawing order, with the checks of the drawing passes.
  template <typename Draw>
  void ForEachDrawnTrace(const std::array<bool, kMaxDatasets>& flags, bool withMemory, Draw&& draw);
  [[nodiscard]] CWAxisProjection XProjection() const;
  [[nodiscard]] CWAxisProjection YProjection() const;
  // XValues: a span of floats or doubles, or a CWSampleGrid.
  template <typename XValues, typename Y>
  void DrawLines(CWDrawSurface& surface, const XValues& x, std::span<const Y> y, const CWPen& pen,
                 bool xNondecreasing);
  // The kept points of one polyline whose x values never decrease and whose rows are mapped already
  // (pixelY_), run by run of one pixel column, into points_.
  template <typename XValues>
  void ReduceByColumnSearch(const CWAxisProjection& mapX, const XValues& x);
  template <typename XValues, typename Y>
  void DrawSymbols(CWDrawSurface& surface, const XValues& x, std::span<const Y> y, const CWPen& pen);
  template <typename XValues, typename Y>
  void DrawBars(CWDrawSurface& surface, const XValues& x, std::span<const Y> y, CWColorRef color);
  void FillBar(CWDrawSurface& surface, double left, double right, double y, CWColorRef color);
  // Pixels the bottom-left notation takes from the drawing's left edge (0 when none is drawn): the
  // x labels keep out of it.
  [[nodiscard]] int BottomLeftNotationRight(CWDrawSurface& surface) const;
  // Decades of a logarithmic axis from min to max, as the grid and labels place them.
  [[nodiscard]] static std::vector<double> Decades(double min, double max);
  [[nodiscard]] int LogGridX(double decade) const;
  [[nodiscard]] int LogGridY(double decade) const;

  std::array<CWPlotDataset, kMaxDatasets> datasets_;
  std::array<CWPlotDataset, kNumMemoryTraces> memory_;
  std::array<std::optional<std::string>, kMaxDatasets> labels_;
  std::optional<std::string> topRightNotation_;
  std::optional<std::string> topLeftNotation_;
  std::optional<std::string> bottomLeftNotation_;
  // Pixel work space of the drawing passes, kept from one drawing to the next.
  std::vector<int> pixelX_;
  std::vector<int> pixelY_;
  std::vector<CWPoint> points_;
  std::vector<CWSegment> segments_;
};
