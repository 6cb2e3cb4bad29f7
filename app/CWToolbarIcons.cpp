/*
 * Turns small SVG texts held in the program into icons, so no image file has to be found at run
 * time. A command id is looked up in a list of id and SVG pairs, which is built once, on first
 * use, from fixed entries and from the receiver table's toolbar rows. The matching text is
 * rendered afresh on each call. The application icon bypasses the list and goes to the same
 * renderer with more sizes.
 */
#include "app/CWToolbarIcons.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "app/AppReceiverTable.h"
#include "app/MainFrameCommands.h"

namespace {

// Equal to the side of the SVG view box, so one drawing unit is one pixel at the base size.
constexpr int kIconSize = 24;

// The body is placed in the document unescaped and draws in coordinates from 0 to 24, with y
// growing downwards.
std::string Svg(std::string_view body) {
  return "<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24' viewBox='0 0 24 24'>" +
         std::string(body) + "</svg>";
}

// A label in a rounded frame: blue for receiver modes, brown for input sources.
std::string Label(std::string_view text, std::string_view colour) {
  // The font shrinks as the text grows, to stay inside the 21 unit wide frame: "IIO" has three
  // characters and gets 9, "File" has four and gets 8. Bytes are counted, and the text goes into
  // the XML as it is, so a label must not contain & or <.
  const int size = text.size() <= 2 ? 11 : (text.size() == 3 ? 9 : 8);
  return Svg("<rect x='1.5' y='3.5' width='21' height='17' rx='3' fill='white' stroke='" + std::string(colour) +
             "'/><text x='12' y='15.5' font-family='sans-serif' font-weight='bold' font-size='" +
             std::to_string(size) + "' text-anchor='middle' fill='" + std::string(colour) + "'>" +
             std::string(text) + "</text>");
}

struct IconPicture {
  int id;
  std::string svg;
};

std::vector<IconPicture> MakePictures() {
  std::vector<IconPicture> pictures{{
      {ID_START, Svg("<path d='M6 4 L20 12 L6 20 Z' fill='#1c9a3a' stroke='#0d5c20'/>")},
      {ID_PAUSE, Svg("<rect x='5' y='4' width='5' height='16' fill='#d08a00' stroke='#7a5200'/>"
                     "<rect x='14' y='4' width='5' height='16' fill='#d08a00' stroke='#7a5200'/>")},
      {ID_STOP, Svg("<rect x='5' y='5' width='14' height='14' fill='#c62828' stroke='#7f1010'/>")},
      {ID_TOOLBAR_ARRANGE_WINDOWS,
       Svg("<rect x='2.5' y='3.5' width='8' height='7' fill='#e3ecf8' stroke='#35588c'/>"
           "<rect x='13.5' y='3.5' width='8' height='7' fill='#e3ecf8' stroke='#35588c'/>"
           "<rect x='2.5' y='13.5' width='8' height='7' fill='#e3ecf8' stroke='#35588c'/>"
           "<rect x='13.5' y='13.5' width='8' height='7' fill='#e3ecf8' stroke='#35588c'/>")},
      {ID_INPUT_FILE, Label("File", "#8a4b08")},
      {ID_INPUT_IIO, Label("IIO", "#8a4b08")},
      {ID_INPUT_ACE, Label("ACE", "#8a4b08")},
  }};
  // Receiver labels come from the receiver table, so a new toolbar row there gets its picture
  // without a change here.
  for (const AppReceiverRow& mode : AppReceiversBy<&AppReceiverRow::toolbarPlace>()) {
    pictures.push_back({mode.modeCommand, Label(mode.modeLabel, "#1f4e9c")});
  }
  return pictures;
}

const std::vector<IconPicture>& Pictures() {
  // A local static is initialised once, even when threads race for it, and the returned reference
  // stays valid until the program exits.
  static const std::vector<IconPicture> pictures = MakePictures();
  return pictures;
}

// A 24 by 24 picture rendered at each of the sizes.
QIcon RenderIcon(const std::string& svg, std::initializer_list<int> sizes) {
  QSvgRenderer renderer(QByteArray::fromStdString(svg));
  QIcon icon;
  for (const int size : sizes) {
    QPixmap pixmap(size, size);
    // A new pixmap starts with undefined pixels; without this fill the parts the SVG leaves open
    // would show garbage.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    // Painting has to finish before the pixmap is handed to the icon.
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

// The program's own picture: the four points of a QPSK constellation on I and Q axes, over a
// spectrum's hump, on a dark blue tile.
std::string AppPicture() {
  // Later shapes cover earlier ones: tile, hump, axes, then the points, each 4.5 units from the
  // centre at 12 (7.5 and 16.5).
  return Svg("<rect x='0.5' y='0.5' width='23' height='23' rx='4' fill='#173a6e' stroke='#0b1f3d'/>"
             "<path d='M2 20 C7 20 8 8 12 8 C16 8 17 20 22 20' fill='#2f6bb3' stroke='#8cc4ff' stroke-width='1'/>"
             "<path d='M12 3 V21 M3 12 H21' stroke='#c9dcf5' stroke-width='0.8'/>"
             "<circle cx='7.5' cy='7.5' r='2.2' fill='#ffd23f'/><circle cx='16.5' cy='7.5' r='2.2' fill='#ffd23f'/>"
             "<circle cx='7.5' cy='16.5' r='2.2' fill='#ffd23f'/><circle cx='16.5' cy='16.5' r='2.2' fill='#ffd23f'/>");
}

}  // namespace

QIcon CWToolbarIcons::Make(int commandId) {
  for (const IconPicture& picture : Pictures()) {
    // Rendered at 24 and 48 pixels, so a screen with double density gets a sharp picture and not
    // an enlarged one.
    if (picture.id == commandId) return RenderIcon(picture.svg, {kIconSize, 2 * kIconSize});
  }
  return {};
}

QIcon CWToolbarIcons::MakeAppIcon() {
  return RenderIcon(AppPicture(), {16, 24, 32, 48, 64, 128});
}
