#pragma once

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <QImage>
#include <QPicture>

#include "core/CJAppSettings.h"
#include "core/CJRect.h"
#include "core/CJSnapshot.h"
#include "core/CWGetSetData.h"
#include "core/WindowParamIds.h"
#include "plots/CWImageExport.h"
#include "plots/CWOffScreenDC.h"
#include "plots/CWWindowStateIds.h"
#include "plots/CWWindowViewPort.h"

class CWDrawSurface;

// The headless part of a plot or results window: it serves the requests of its window thread, keeps
// the window's settings, draws the client area into an image and hands it with the window's state to
// the widget through the view port. It lives and is used on its window's thread only.
//
// This class serves what every window shares: the visible, window-rectangle, parent-area, prefix and
// toolbar requests of its controller (CWWindowStateIds), the "Visible" and "Window rect" keys, the
// parent-area rule, the frame, copying and saving the image, and the events its widget forwards. A
// window core adds its own requests (OnSetParam, OnGetParam), keys (SaveWindowValues,
// RecallWindowValues), messages and drawing (Paint).
//
// A set request is completed as soon as its values are taken (a data setter copies or keeps the
// sender's snapshot), so the sender runs on while the core draws.
class CWWindowCore {
 public:
  CWWindowCore(const WindowTableEntry& entry, CWWindowViewPort& viewPort);
  virtual ~CWWindowCore();
  CWWindowCore(const CWWindowCore&) = delete;
  CWWindowCore& operator=(const CWWindowCore&) = delete;

  // Publishes the window's state (placed at its creation rectangle, hidden) and its first frame.
  void Start();

  // ---- Requests (errors get "<controller>::<Method>" on their trail) --------------------------------
  // A set request: served, completed, then drawn when it asked for it. "Unknown parameter type." for
  // an id the controller does not serve with a set.
  void SetParam(CWGetSetData& request);
  // Window rectangle and parent area.
  void SetParamNoWait(CWGetSetData& request);
  // Visible and toolbar, as bools.
  void GetParam(CWGetSetData& request);
  // The window's keys: "<prefix>Visible", "<prefix>Window rect", then the window's own.
  // "Programming error: Settings prefix string not set." while a given prefix has not come.
  void SaveSettings(CJAppSettings& settings);
  // A present true "Visible" applies "Window rect" (when present) and shows, false hides, absent
  // changes neither (a window that must stay visible reads as true); then the window's own keys.
  void RecallSettings(CJAppSettings& settings);

  // ---- Thread messages --------------------------------------------------------------------------------
  // MSG_PLOT_SHOW and MSG_RESULTS_SHOW: shown for true, hidden otherwise.
  virtual void OnShowMessage(bool show) { SetVisible(show); }
  // MSG_PLOT_DRAW: redraws from the data held.
  virtual void OnDrawMessage() { Redraw(); }
  // MSG_PLOT_CLEAR and MSG_RESULTS_CLEAR: forgets the data held and redraws.
  virtual void OnClearMessage() { Redraw(); }
  // MSG_RESULTS_REPAINT.
  virtual void OnRepaintMessage() { Redraw(); }

  // ---- Events the widget forwards ---------------------------------------------------------------------
  // The user moved or sized the window (outer rectangle, main window's client coordinates).
  void OnUserPlaced(const CJRect& windowRect);
  // The client area has a new size: the frame is drawn again at that size.
  void OnClientSized(int width, int height);
  // The close box hides the window (a window is never destroyed by closing).
  virtual void OnCloseBox() { SetVisible(false); }
  // A command of the window's popup menu; the menu's checks follow.
  void RunCommand(int id);
  // "Copy Image": the drawing as a picture and as a bitmap to the clipboard.
  void CopyImage();
  // "Copy Text": the window's text to the clipboard (nothing for a window without one).
  void CopyText();
  // "Save Image...": the window's image under the chosen name (see CWImageExport).
  void SaveImage(const std::filesystem::path& chosen, CWImageFormat format);
  // "Print Image...": the drawing made for the printer at the image's size, for CWPlotPrinter.
  [[nodiscard]] QPicture PrintPicture();
  [[nodiscard]] int GetImageWidth() const { return clientWidth_; }
  [[nodiscard]] int GetImageHeight() const { return clientHeight_; }

  // ---- State ------------------------------------------------------------------------------------------
  [[nodiscard]] const WindowTableEntry& GetEntry() const { return entry_; }
  [[nodiscard]] bool IsVisible() const { return visible_; }
  [[nodiscard]] const CJRect& GetWindowRect() const { return windowRect_; }
  [[nodiscard]] bool IsToolbarVisible() const { return toolbarVisible_; }
  // The key prefix; none while a given prefix has not come.
  [[nodiscard]] const std::optional<std::string>& GetSettingsPrefix() const { return prefix_; }

 protected:
  // A set request of the window's own: store what it carries (a data setter keeps the sender's
  // snapshot while the window is visible) and return whether to draw afterwards. The default refuses.
  virtual bool OnSetParam(CWGetSetData& request);
  // A get request of the window's own: answer it; the default refuses.
  virtual void OnGetParam(CWGetSetData& request);
  // The drawing a set request asked for, after its sender was released; the default redraws.
  virtual void DrawAfterSet() { Redraw(); }
  // The client area took a new size; the frame is drawn afterwards.
  virtual void OnClientResized() {}
  // The window's own keys after "Visible" and "Window rect".
  virtual void SaveWindowValues(CJAppSettings& /*settings*/) {}
  // Reads the window's own keys inside the prefix's section.
  virtual void RecallWindowValues(CJAppSettings& /*settings*/) {}
  // Draws the client area; printing widens lines. Every frame, copied and saved image comes from it.
  virtual void Paint(CWDrawSurface& surface, const CJRect& client, bool printing) = 0;
  // The text of "Copy Text"; empty for none.
  [[nodiscard]] virtual std::string FormatText() const { return {}; }
  // The image that "Save Image..." writes; the default is the client area's frame.
  [[nodiscard]] virtual QImage RenderExportImage();
  // The window's popup menu; none by default.
  [[nodiscard]] virtual std::vector<CWMenuItem> PopupMenu() const { return {}; }
  // The commands of the popup menu shown checked now.
  [[nodiscard]] virtual std::vector<int> CheckedCommands() const { return {}; }
  // A command of the popup menu (CWMenuAction::Command).
  virtual void OnCommand(int /*id*/) {}
  // Publishes the popup menu with its current checks.
  void PublishMenu();
  // Publishes the toolbar and overlays of an x-y plot window.
  void PublishTool(CWPlotToolView tool) { viewPort_.PublishTool(std::move(tool)); }
  // Shows the toolbar or not; the default only keeps the flag and redraws.
  virtual void ShowToolbar(bool show);
  // The window's show rule; the default shows for true and hides for false.
  virtual void SetVisible(bool show) { Show(show); }
  // A window that must stay visible saves no "Visible" key and ignores a recalled one (it is shown,
  // at a recalled "Window rect"); none must by default.
  [[nodiscard]] virtual bool StaysVisible() const { return false; }

  // Shows or hides the window.
  void Show(bool show);
  // Moves and sizes the window, kept inside the parent area.
  void MoveWindow(const CJRect& windowRect);
  // Draws the client area into a new frame and publishes it.
  void Redraw();
  // The client area's rectangle, at the origin.
  [[nodiscard]] CJRect ClientRect() const { return CJRect{0, 0, clientWidth_, clientHeight_}; }
  // The key of a name under the window's prefix.
  [[nodiscard]] std::string Key(std::string_view name) const;
  // The data setter of the plot windows: a visible window keeps the sender's snapshot, a hidden one
  // drops it, so nobody copies data for a window that nobody sees. True when it was kept.
  template <typename T>
  bool KeepIfVisible(const CWGetSetData& request, CJSnapshot<T>& held) const {
    if (!visible_) return false;
    held = request.GetValue<CJSnapshot<T>>();
    return true;
  }
  // Writes each value that a window's list of keys names (visit(name, field) per key, fields
  // std::optional) under the prefix; an absent value writes nothing.
  template <typename VisitValues>
  void SaveKeys(CJAppSettings& settings, VisitValues visitValues) const {
    visitValues([&](std::string_view name, const auto& field) {
      if (field) settings.SetValue(Key(name), *field);
    });
  }
  // Reads each value that the list names: a field is set only when its key is present (a number that
  // is not finite counts as absent), so the window applies pairs and groups only when all are there.
  template <typename VisitValues>
  void RecallKeys(CJAppSettings& settings, VisitValues visitValues) const {
    visitValues([&](std::string_view name, auto& field) {
      typename std::decay_t<decltype(field)>::value_type value{};
      if (ReadKey(settings, name, value)) field = value;
    });
  }
  // The same for a window whose values are plain fields (visit(name, field) per key): every field
  // is written, and a recalled key sets its field on its own, an absent one leaves it as it was.
  template <typename VisitFields>
  void SaveFields(CJAppSettings& settings, VisitFields visitFields) const {
    visitFields([&](std::string_view name, const auto& field) { settings.SetValue(Key(name), field); });
  }
  template <typename VisitFields>
  void RecallFields(CJAppSettings& settings, VisitFields visitFields) const {
    visitFields([&](std::string_view name, auto& field) {
      std::decay_t<decltype(field)> value{};
      if (ReadKey(settings, name, value)) field = value;
    });
  }
  // "<controller>::<method>", for trails.
  [[nodiscard]] std::string Trail(std::string_view method) const;

 private:
  // Reads a present key; a number that is not finite counts as absent.
  template <typename T>
  bool ReadKey(CJAppSettings& settings, std::string_view name, T& value) const {
    if (!settings.GetValue(Key(name), value)) return false;
    if constexpr (std::is_floating_point_v<T>) return std::isfinite(value);
    return true;
  }
  // The state ids; false when the request is none of them.
  bool SetStateParam(CWGetSetData& request, bool& draw);
  void SetSettingsPrefix(const std::string& prefix);
  void PublishState(bool placed);
  // The client area drawn as a picture of the image's size, the vector form of copy and print.
  [[nodiscard]] QPicture RecordPicture(bool printing);

  const WindowTableEntry& entry_;
  const CWWindowStateIds& ids_;
  CWWindowViewPort& viewPort_;
  std::optional<std::string> prefix_;
  bool visible_ = false;
  bool toolbarVisible_ = true;
  CJRect windowRect_;
  CJRect parentArea_;
  int clientWidth_;
  int clientHeight_;
  CWOffScreenDC offScreen_;
};
