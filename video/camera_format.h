#pragma once
// A camera's capture formats: what a device offers, expanded into one entry per (format, width,
// height, frame rate), the caps that select an entry, and the entry's text in the format list.

#include <string>
#include <vector>

typedef struct _GstCaps GstCaps;

namespace camera {

struct CameraFormat {
    bool jpeg = false;   // image/jpeg; otherwise video/x-raw
    std::string format;  // raw pixel format ("YUY2", "BGR", ...); empty for JPEG
    int width = 0;
    int height = 0;
    int rateNum = 0;  // frames per second as a fraction; 0/1 when the device gives none
    int rateDen = 1;
    int bits = 0;  // bits per pixel, as the list shows them

    bool operator==(const CameraFormat&) const = default;
    double Rate() const { return rateDen > 0 ? static_cast<double>(rateNum) / rateDen : 0.0; }
};

// One entry per raw or JPEG structure of the caps and per value of its lists, in the caps'
// order, without repeats. Size ranges give their largest size, rate ranges their highest rate;
// other media types are left out.
std::vector<CameraFormat> ExpandCameraFormats(const GstCaps* caps);

// Caps that fix the entry (the rate only when it is known). The caller owns the result.
GstCaps* CameraFormatCaps(const CameraFormat& f);

// "640 x 480 x 16 bit", followed by the pixel format and the rate that tell entries apart:
// "640 x 480 x 16 bit YUY2 30 fps".
std::string CameraFormatText(const CameraFormat& f);

}  // namespace camera
