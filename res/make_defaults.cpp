// Writes the default start-up files shipped in res/ParIm, so their bytes are reproducible:
//   varnel_make_defaults <output folder>
// The test suite runs it and compares the output with the committed files.

#include <cstdio>
#include <string>

#include "picture/param_record.h"
#include "picture/startup_files.h"
#include "platform/text.h"

ParamRecord DefaultParams() {
    ParamRecord p;
    p.clrFigure = platform::Rgb(255, 0, 0);
    p.clrFigureText = platform::Rgb(255, 255, 0);
    p.bScaleUnits = 0;
    p.nScalePixels = 100;
    p.fScaleValue = 100.0f;
    platform::SetFixedUtf8(p.szScaleUnit, "мкм");
    p.nThresholdStart = 50;
    p.nThresholdStep = 20;
    p.nThresholdCount = 10;
    p.nAreaMin = 10;
    p.nAreaMax = 100000;
    p.nDelta = 5;
    p.nQ = 2;
    p.nManualObjWidth = 20;
    p.nManualObjHeight = 20;
    p.fPrintScale = 1.0f;
    return p;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const platform::FileStatus st = WriteParamFile(DefaultParams(), dir + "/param0.par");
    if (!st) {
        std::fprintf(stderr, "%s\n", st.message.c_str());
        return 1;
    }
    return 0;
}
