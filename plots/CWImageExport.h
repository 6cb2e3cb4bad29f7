#pragma once

#include <filesystem>
#include <string_view>

class QImage;

// The image files a window saves, in the order of the file dialog's filters (kImageFileFilter).
enum class CWImageFormat { Bmp, Jpeg, Gif, Png };

// The file dialog's filters of an image save; PNG is offered first.
inline constexpr char kImageFileFilter[] =
    "Bitmap Files (*.bmp)|*.bmp|JPEG Files (*.jpg)|*.jpg|GIF Files (*.gif)|*.gif|PNG Files (*.png)|*.png||";

// Saves window images (every plot and results window, the main window's images). The name the user
// chose gets the chosen format's extension unless its last component already ends in it (compared
// without case): "results" with GIF gives "results.gif", "a.PNG" with PNG stays, "plot.pngx" with PNG
// gives "plot.pngx.png". The file is written beside its final name and renamed into place, so a
// failed save leaves no file and never a part of one.
class CWImageExport {
 public:
  // ".bmp", ".jpg", ".gif", ".png".
  [[nodiscard]] static std::string_view Extension(CWImageFormat format);
  // The name the image is saved under.
  [[nodiscard]] static std::filesystem::path FinalName(const std::filesystem::path& chosen, CWImageFormat format);
  // Writes the image and returns the name written. "Error creating output file." when the file
  // cannot be created, "Error writing output file." when it cannot be written (trail
  // "CWImageExport::Save").
  static std::filesystem::path Save(const QImage& image, const std::filesystem::path& chosen, CWImageFormat format);
};
