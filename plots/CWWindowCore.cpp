#include "plots/CWWindowCore.h"

#include <QPainter>
#include <QPicture>

#include <utility>

#include "core/CJError.h"
#include "core/CWGetSetData.h"
#include "core/SettingsRecord.h"
#include "plots/CWPainterSurface.h"
#include "plots/CWParentArea.h"

namespace {

constexpr char kPrefixNotSetMessage[] = "Programming error: Settings prefix string not set.";

}  // namespace

CWWindowCore::CWWindowCore(const WindowTableEntry& entry, CWWindowViewPort& viewPort)
    : entry_(entry),
      ids_(GetWindowStateIds(entry.controller)),
      viewPort_(viewPort),
      windowRect_(entry.createdAt),
      clientWidth_(entry.createdAt.Width()),
      clientHeight_(entry.createdAt.Height()) {
  if (!entry.prefixGiven) prefix_ = std::string(entry.settingsPrefix);
  offScreen_.Initialize(clientWidth_, clientHeight_);
}

CWWindowCore::~CWWindowCore() = default;

void CWWindowCore::Start() {
  try {
    PublishState(true);
    PublishMenu();
    Redraw();
  }
  CJ_RETHROW_WITH(Trail("Start"))
}

void CWWindowCore::SetParam(CWGetSetData& request) {
  bool draw = false;
  try {
    if (!SetStateParam(request, draw)) draw = OnSetParam(request);
  }
  CJ_RETHROW_WITH(Trail("SetParam"))
  // The sender goes on while the window draws from what it has taken.
  request.Complete();
  try {
    if (draw) Redraw();
  }
  CJ_RETHROW_WITH(Trail("SetParam"))
}

bool CWWindowCore::SetStateParam(CWGetSetData& request, bool& draw) {
  const int id = request.GetParamId();
  if (id == ids_.visible) {
    const bool show = request.GetValue<bool>();
    SetVisible(show);
    draw = show;  // a window that is shown draws again from what it holds
    return true;
  }
  if (ids_.settingsPrefix != 0 && id == ids_.settingsPrefix) {
    SetSettingsPrefix(request.GetValue<std::string>());
    return true;
  }
  if (ids_.toolbar != 0 && id == ids_.toolbar) {
    ShowToolbar(request.GetValue<bool>());
    return true;
  }
  return false;
}

void CWWindowCore::SetParamNoWait(CWGetSetData& request) {
  try {
    const int id = request.GetParamId();
    if (id == ids_.windowRect) {
      MoveWindow(request.GetValue<CJRect>());
    } else if (id == ids_.parentArea) {
      parentArea_ = request.GetValue<CJRect>();
    } else {
      throw CJError(kUnknownParameterMessage);
    }
  }
  CJ_RETHROW_WITH(Trail("SetParamNoWait"))
}

void CWWindowCore::GetParam(CWGetSetData& request) {
  try {
    const int id = request.GetParamId();
    if (id == ids_.visible) {
      request.SetValue(visible_);
    } else if (ids_.toolbar != 0 && id == ids_.toolbar) {
      request.SetValue(toolbarVisible_);
    } else {
      OnGetParam(request);
    }
  }
  CJ_RETHROW_WITH(Trail("GetParam"))
}

bool CWWindowCore::OnSetParam(CWGetSetData&) { throw CJError(kUnknownParameterMessage); }

void CWWindowCore::OnGetParam(CWGetSetData&) { throw CJError(kUnknownParameterMessage); }

void CWWindowCore::SetSettingsPrefix(const std::string& prefix) {
  prefix_.reset();
  if (!prefix.empty()) prefix_ = prefix;
}

void CWWindowCore::SaveSettings(CJAppSettings& settings) {
  try {
    if (!prefix_) throw CJError(kPrefixNotSetMessage);
    SaveSettingsValue(settings, Key("Visible"), visible_);
    SaveSettingsValue(settings, Key("Window rect"), windowRect_);
    SaveWindowValues(settings);
  }
  CJ_RETHROW_WITH(Trail("SaveSettings"))
}

void CWWindowCore::RecallSettings(CJAppSettings& settings) {
  try {
    if (!prefix_) throw CJError(kPrefixNotSetMessage);
    const CJAppSettings::ScopedSection section(settings, *prefix_);
    bool visible = false;
    if (settings.GetValue(Key("Visible"), visible)) {
      CJRect rect;
      if (visible && settings.GetValue(Key("Window rect"), rect)) MoveWindow(rect);
      Show(visible);
    }
    RecallWindowValues(settings);
  }
  CJ_RETHROW_WITH(Trail("RecallSettings"))
}

void CWWindowCore::OnUserPlaced(const CJRect& windowRect) {
  windowRect_ = CWParentArea::Keep(windowRect, parentArea_);
  // A place outside the parent area is corrected on the screen too.
  PublishState(windowRect_ != windowRect);
}

void CWWindowCore::OnClientSized(int width, int height) {
  if (width <= 0 || height <= 0 || (width == clientWidth_ && height == clientHeight_)) return;
  clientWidth_ = width;
  clientHeight_ = height;
  OnClientResized();
  Redraw();
}

void CWWindowCore::RunCommand(int id) {
  try {
    OnCommand(id);
    PublishMenu();
  }
  CJ_RETHROW_WITH(Trail("RunCommand"))
}

void CWWindowCore::PublishMenu() { viewPort_.PublishMenu(PopupMenu(), CheckedCommands()); }

void CWWindowCore::CopyImage() {
  try {
    viewPort_.DeliverClipboard(CWClipboardContent{MakeSnapshot(RecordPicture(false)), offScreen_.GetImage(), {}});
  }
  CJ_RETHROW_WITH(Trail("CopyImage"))
}

QPicture CWWindowCore::PrintPicture() {
  try {
    return RecordPicture(true);
  }
  CJ_RETHROW_WITH(Trail("PrintPicture"))
}

QPicture CWWindowCore::RecordPicture(bool printing) {
  QPicture picture;
  picture.setBoundingRect(QRect(0, 0, clientWidth_, clientHeight_));
  {
    QPainter painter(&picture);
    CWPainterSurface surface(painter);
    Paint(surface, ClientRect(), printing);
  }
  return picture;
}

void CWWindowCore::CopyText() {
  try {
    std::string text = FormatText();
    if (!text.empty()) viewPort_.DeliverClipboard(CWClipboardContent{nullptr, QImage(), std::move(text)});
  }
  CJ_RETHROW_WITH(Trail("CopyText"))
}

void CWWindowCore::SaveImage(const std::filesystem::path& chosen, CWImageFormat format) {
  try {
    CWImageExport::Save(RenderExportImage(), chosen, format);
  }
  CJ_RETHROW_WITH(Trail("SaveImage"))
}

QImage CWWindowCore::RenderExportImage() { return offScreen_.GetImage(); }

void CWWindowCore::ShowToolbar(bool show) { toolbarVisible_ = show; }

void CWWindowCore::Show(bool show) {
  if (visible_ == show) return;
  visible_ = show;
  PublishState(false);
}

void CWWindowCore::MoveWindow(const CJRect& windowRect) {
  windowRect_ = CWParentArea::Keep(windowRect, parentArea_);
  PublishState(true);
}

void CWWindowCore::Redraw() {
  offScreen_.SetSize(clientWidth_, clientHeight_);
  {
    CWPainterSurface surface(offScreen_.GetImage());
    Paint(surface, ClientRect(), false);
  }
  viewPort_.PublishFrame(offScreen_.GetImage());
}

void CWWindowCore::PublishState(bool placed) { viewPort_.PublishState(visible_, windowRect_, placed); }

std::string CWWindowCore::Key(std::string_view name) const { return *prefix_ + std::string(name); }

std::string CWWindowCore::Trail(std::string_view method) const {
  return std::string(ids_.controllerName) + "::" + std::string(method);
}
