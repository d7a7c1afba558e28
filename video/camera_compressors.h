#pragma once
// The video compressors a recording can use: the installed video encoders whose output the AVI
// multiplexer takes, by their long names, sorted.

#include <string>
#include <vector>

namespace camera {

struct CameraCompressor {
    std::string name;     // the long name the list shows
    std::string factory;  // the element factory that makes it
};

std::vector<CameraCompressor> ListCameraCompressors();

}  // namespace camera
