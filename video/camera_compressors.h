#pragma once
// The video compressors a recording can use: the installed video encoders whose output the AVI
// multiplexer takes, by their long names, sorted; and of those, the ones that can record a
// given format of the camera.

#include <string>
#include <vector>

namespace camera {

struct CameraCompressor {
    std::string name;     // the long name the list shows
    std::string factory;  // the element factory that makes it
};

std::vector<CameraCompressor> ListCameraCompressors();

// A camera format as a compressor meets it: size, rate and range of the frames.
struct CompressorTrialFormat {
    int width = 0;
    int height = 0;
    int rateNum = 30;
    int rateDen = 1;
    bool fullRange = false;
};

// A trial that has not ended by then counts as failed.
constexpr int kCompressorTrialMs = 10000;

// The compressors of `all` (in their order) that can record the format: each records a few
// frames of a test pattern of its size and rate through the camera's own recording elements
// into the null device, and those that refuse the format, fail or do not end are left out
// (some take only certain sizes, some need hardware that is missing). The trials run side by
// side on up to as many threads as the process has processors, once per format and list in
// the process's life; later calls answer from memory.
std::vector<CameraCompressor> CompressorsRecording(const std::vector<CameraCompressor>& all,
                                                   const CompressorTrialFormat& format);
// The answer of an earlier CompressorsRecording for the same format and list, without a trial;
// false when there is none yet.
bool KnownCompressorsRecording(const std::vector<CameraCompressor>& all,
                               const CompressorTrialFormat& format,
                               std::vector<CameraCompressor>& out);

}  // namespace camera
