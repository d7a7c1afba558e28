#pragma once
// A JPEG compressor that a camera test slows, stalls or breaks on purpose: a real GStreamer
// element (a gate in front of jpegenc) registered in the process's registry as a video encoder,
// so the camera window lists it, tries it on the format and records with it as it does any
// installed compressor. The gate delays frames, stops handing them on (until the element is
// taken down, as a hung compressor is), or fails with an encoding error, as the script says.

namespace scripted_encoder {

// The element factory and the long name the compressor list shows.
constexpr const char* kFactory = "varnelscriptedjpegenc";
constexpr const char* kName = "Varnel scripted JPEG encoder";

struct Script {
    int delayMs = 0;      // before each frame is handed on
    int stallAfter = -1;  // >= 0: frames handed on before the gate holds every later one
    int failAfter = -1;   // >= 0: frames handed on before an encoding error
};

// Registers the element (once per process; true when it is available).
bool Register();
// The script of the elements made from now on (the one made by a trial has its own).
void SetScript(const Script& script);
// Frames the last element made has handed on to its JPEG encoder.
int FramesHandedOn();

}  // namespace scripted_encoder
