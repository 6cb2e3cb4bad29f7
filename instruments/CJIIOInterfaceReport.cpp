/*
 * Builds a plain-text inventory of a libiio context: library version, description, then the
 * devices with their attributes and channels. Make owns the string, and the writer appends to that
 * same string, so the order of the calls is the order of the text. Device, debug and channel
 * attributes go through one routine, which gets a name lookup and a read function for the kind at
 * hand. Null pointers and failed reads become a line of text or are passed over, so the rest is
 * still reported.
 */
#include "instruments/CJIIOInterfaceReport.h"

#include <iio.h>

#include <array>
#include <functional>

namespace {

// Values are read into a buffer of this size.
constexpr std::size_t kValueBytes = 16000;

using Text = std::string;
Text Num(unsigned value) { return std::to_string(value); }

// Reads one attribute's value into buffer; a result of 0 or less means nothing was returned.
using ValueReader = std::function<ssize_t(const char* attr, char* buffer, std::size_t length)>;

// Keeps a reference to the string, which must outlive the writer. One writer serves the whole
// report, so the large value buffer exists once and is reused for each attribute.
class ReportWriter {
 public:
  explicit ReportWriter(std::string& out) : out_(out) {}

  void Device(const iio_device* device, unsigned index, bool includeDebugAttrs) {
    const Text d = Num(index);
    if (const char* name = iio_device_get_name(device)) out_ += "\tDevice " + d + " name: " + name + "\n";
    const unsigned attrs = iio_device_get_attrs_count(device);
    out_ += "\t\tDevice " + d + " number of attributes: " + Num(attrs) + "\n";
    Attributes(
        attrs, "Attribute", "  ", [device](unsigned j) { return iio_device_get_attr(device, j); },
        [device](const char* attr, char* buffer, std::size_t length) {
          return iio_device_attr_read(device, attr, buffer, length);
        });
    if (includeDebugAttrs) {
      const unsigned debugAttrs = iio_device_get_debug_attrs_count(device);
      out_ += "\t\tDevice " + d + " number of debug attributes: " + Num(debugAttrs) + "\n";
      Attributes(
          debugAttrs, "Debug attribute", "  ", [device](unsigned j) { return iio_device_get_debug_attr(device, j); },
          [device](const char* attr, char* buffer, std::size_t length) {
            return iio_device_debug_attr_read(device, attr, buffer, length);
          });
    }
    const unsigned channels = iio_device_get_channels_count(device);
    out_ += "\tDevice " + d + " number of channels: " + Num(channels) + "\n";
    for (unsigned k = 0; k < channels; ++k) Channel(iio_device_get_channel(device, k), k);
  }

 private:
  void Channel(const iio_channel* channel, unsigned index) {
    const Text c = Num(index);
    // A null channel still gets its line, and the caller's loop goes on with the next index.
    if (channel == nullptr) {
      out_ += "\t\tChannel " + c + ": null pointer\n";
      return;
    }
    out_ += "\t\tChannel " + c;
    // Id and name are optional and bring their own spaces: channel 0 with id "voltage0" and no
    // name gives "Channel 0 id: voltage0  i/o: input".
    if (const char* id = iio_channel_get_id(channel)) out_ += Text(" id: ") + id + " ";
    if (const char* name = iio_channel_get_name(channel)) out_ += Text(" name: ") + name + " ";
    out_ += iio_channel_is_output(channel) ? " i/o: output\n" : " i/o: input\n";
    const unsigned attrs = iio_channel_get_attrs_count(channel);
    out_ += "\t\tChannel " + c + " number of attributes: " + Num(attrs) + "\n";
    Attributes(
        attrs, "Attribute", "\t", [channel](unsigned j) { return iio_channel_get_attr(channel, j); },
        [channel](const char* attr, char* buffer, std::size_t length) {
          return iio_channel_attr_read(channel, attr, buffer, length);
        });
  }

  // "\t\t\t<label> <j> name: <name><separator> value: <value>\n" for each named attribute, or
  // " value: none returned\n" when the read gives nothing.
  void Attributes(unsigned count, const char* label, const char* separator,
                  const std::function<const char*(unsigned)>& nameOf, const ValueReader& read) {
    for (unsigned j = 0; j < count; ++j) {
      const char* attr = nameOf(j);
      // An unnamed attribute is skipped but uses up its index, so the numbers can have gaps and
      // fewer lines may follow than the count announced.
      if (attr == nullptr) continue;
      // Clearing removes the previous value. Without it, "30" read without a terminator over
      // "2400000000" would show as "3000000000".
      value_.fill('\0');
      const ssize_t length = read(attr, value_.data(), kValueBytes);
      out_ += "\t\t\t" + Text(label) + " " + Num(j) + " name: " + attr + separator;
      // The length only decides whether there is a value; the text itself ends at the first zero
      // byte. A negative error code is reported like an empty read.
      out_ += length > 0 ? " value: " + Text(value_.data()) + "\n" : Text(" value: none returned\n");
    }
  }

  std::string& out_;
  // One more byte than libiio may fill, so that a value is always a terminated text.
  std::array<char, kValueBytes + 1> value_{};
};

}  // namespace

// The context goes to libiio unchecked, so it must be valid for the whole call.
std::string CJIIOInterfaceReport::Make(const iio_context* context, bool includeDebugAttrs) {
  std::string out;
  unsigned major = 0, minor = 0;
  char git[8] = {};
  iio_library_get_version(&major, &minor, git);
  out += "IIO version: " + Num(major) + "." + Num(minor) + "\n\n";
  const char* description = iio_context_get_description(context);
  if (description != nullptr && *description != '\0') out += Text("Description: ") + description + "\n\n";
  const unsigned devices = iio_context_get_devices_count(context);
  out += Num(devices) + " devices\n";
  ReportWriter writer(out);
  for (unsigned i = 0; i < devices; ++i) {
    out += "\nDevice " + Num(i) + "\n";
    const iio_device* device = iio_context_get_device(context, i);
    // Device does not check its pointer, so a null one must be handled before the call.
    if (device == nullptr) {
      out += "\tDevice " + Num(i) + " null pointer\n";
      continue;
    }
    writer.Device(device, i, includeDebugAttrs);
  }
  return out;
}
