#pragma once

#include <filesystem>
#include <string_view>

class QImage;

// The image files a window saves, in the order of the file dialog's filters (kImageFileFilter).
enum class CWImageFormat { Bmp, Jpeg, Gif, Png };

// The file dialog's filters of an image save; PNG is offered first.
inline constexpr char kImageFileFilter[] =
    "Bitmap Files (*.bmp)|*.bmp|JPEG Files (*.jpg)|*.jpg|GIF Files (*.gif)|*.gif|PNG Files (*.png)|*.png||";

// Saves window images (every plot and results window, the main window's images). A name whose last
// component ends in the extension of one of the offered formats (compared without case) is written in
// that format under that name, whatever filter was chosen: "whole.jpg" with PNG gives a JPEG
// "whole.jpg", "a.PNG" with BMP a PNG "a.PNG". Any other name gets the chosen filter's format and
// extension: "results" with GIF gives "results.gif", "plot.pngx" with PNG "plot.pngx.png". The file is
// written beside its final name and renamed into place, so a failed save leaves no file and never a
// part of one.
class CWImageExport {
 public:
  // ".bmp", ".jpg", ".gif", ".png".
  [[nodiscard]] static std::string_view Extension(CWImageFormat format);
  // The format an image is written in when the user chose the name with the filter of filterFormat.
  [[nodiscard]] static CWImageFormat WrittenFormat(const std::filesystem::path& chosen, CWImageFormat filterFormat);
  // The name the image is saved under.
  [[nodiscard]] static std::filesystem::path FinalName(const std::filesystem::path& chosen,
                                                       CWImageFormat filterFormat);
  // Writes the image in its written format and returns the name written. "Error creating output
  // file." when the file cannot be created, "Error writing output file." when it cannot be written
  // (trail "CWImageExport::Save").
  static std::filesystem::path Save(const QImage& image, const std::filesystem::path& chosen,
                                    CWImageFormat filterFormat);
};
