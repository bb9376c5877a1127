// A mouse's whole configuration as one opaque block (2048 bytes; Heron_Driver 40960):
// what the factory files and the user's profile files hold, and what the library's image
// calls exchange with the device. The program never looks inside.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "mouse/mouse_variant.h"

namespace mouse {

// Why loading or saving an image failed. The page turns these into its message; on every
// load failure the device has not been touched.
enum class ImageResult {
    Ok,
    FileMissing,      // no such file
    NotAFile,         // a folder or a device, not a regular file
    FileUnreadable,   // exists but could not be read
    FileTooShort,     // fewer bytes than an image
    FileTooLong,      // more bytes than an image
    FileWriteFailed,  // the file could not be written (an existing one is kept)
    DeviceNotConnected, // the page has not read the device (Plover, Avocet refuse then)
    DeviceOpenFailed, // the device did not answer its open call
    DeviceReadFailed, // the library's image read failed (no file is written)
    DeviceWriteFailed, // the library refused the image
    NoCopyTaken       // no copy of what the device holds could be kept: the user is asked first
};

const char* ImageResultName(ImageResult r);

// Whether an outcome is the device's answer (it was asked, and took or refused the call),
// not a file's or the program's own refusal before anything was sent.
constexpr bool ReachedDevice(ImageResult r) {
    return r == ImageResult::Ok || r == ImageResult::DeviceOpenFailed || r == ImageResult::DeviceReadFailed ||
           r == ImageResult::DeviceWriteFailed;
}

// What a mouse library's read call answers when the device holds no valid configuration.
inline constexpr int kNoConfigurationResult = static_cast<int>(0x8000FFFFu);

// Default marker of an image write: the image comes from a factory file or a user file.
inline constexpr int kUserImageMarker = 0;
inline constexpr int kDefaultImageMarker = 1;

class ConfigurationImage {
public:
    // A zeroed image of the given size.
    explicit ConfigurationImage(std::size_t size = kStandardImageSize) : bytes_(size, 0) {}

    std::size_t size() const { return bytes_.size(); }
    unsigned char* data() { return bytes_.data(); }
    const unsigned char* data() const { return bytes_.data(); }
    const std::vector<unsigned char>& bytes() const { return bytes_; }
    bool operator==(const ConfigurationImage&) const = default;

    // Reads a file that holds exactly one image of expectedSize bytes. A file of any other
    // length is refused rather than padded or cut: a profile file that is not whole is not
    // a configuration, and half of one must never reach the device.
    static ImageResult Load(const std::string& path, std::size_t expectedSize, ConfigurationImage& out);
    // Writes the image through a temporary file renamed over the target, so a failure
    // leaves an existing file as it was.
    ImageResult Save(const std::string& path) const;

private:
    std::vector<unsigned char> bytes_;
};

// Before the automatic repair of a mouse that holds no valid configuration: a copy of
// whatever it holds goes to its backups, as far as it gives its image (the repair runs
// in the middle of a read, where nobody can be asked). read fills the image, true on success.
void KeepCopyOfDamagedImage(Variant v, const std::function<bool(ConfigurationImage&)>& read);

// Factory configuration n (1..3) of a mouse: beside the executable.
std::string DefaultConfigurationPath(Variant v, int n);

} // namespace mouse
