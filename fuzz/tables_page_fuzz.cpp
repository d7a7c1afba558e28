// libFuzzer target for the loaded tables as the pages use them: a .col palette on the
// pseudo-colour page (the bar drawn, an 8-bit picture coloured), a .scl scale table and a .sca
// objective table on the calibration page (rows and cells chosen and made the current scale,
// the current scale put into a cell). Input: a kind byte (0 .col, 1 .scl, 2 .sca), two bytes
// that choose a row and a cell, then the file. Whatever a page loads, the current scale stays
// usable (at least 1 pixel, a finite value above 0), and the table the page then saves reads
// back as it was saved, without a note.
#include <QApplication>
#include <QImage>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "document_scratch.h"
#include "panels/page2b.h"
#include "panels/page5.h"
#include "picture/global_state.h"
#include "picture/objective_table_file.h"
#include "picture/pseudo_palette_file.h"
#include "picture/scale_table_file.h"
#include "picture/startup_files.h"
#include "platform/binio.h"

namespace {

struct Pages {
    DocumentScratch s{"tables_page_fuzz.tab"};
    std::string saved = (fuzz::ScratchFolder() / "tables_page_fuzz_saved.tab").string();
    CPage2b colours{*s.g, s.doc, s.router};
    CPage5 calibration{*s.g, s.doc, s.router};
    Pages() {
        ApplyStartupRules(*s.g);  // the pages as start-up leaves them
        colours.resize(700, 400);
        calibration.resize(360, 480);
    }
};

QApplication& App() {
    static int argc = 1;
    static char name[] = "tables_page_fuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

std::vector<std::uint8_t> Saved(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    platform::ReadFileBytes(path, bytes, 1 << 24);
    return bytes;
}

void CheckScale(const CGlobalState& g) {
    const ParamRecord& p = g.params;
    if (p.nScalePixels < 1 || !std::isfinite(p.fScaleValue) || !(p.fScaleValue > 0)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    App();
    static Pages* pages = new Pages;
    Pages& p = *pages;
    DocumentScratch& s = p.s;
    if (size < 3) return 0;
    const int kind = data[0] % 3;
    const int row = data[1] % 24, cell = data[2] % 10;
    s.WriteInput(data + 3, size - 3);
    // One 8-bit picture with every level, at the scale of a sound start-up.
    s.doc.DeleteAllPictures();
    if (!s.doc.AddNewPicture(8, 16, 16)) std::abort();
    for (std::size_t i = 0; i < s.g->pPictures[0].pBits.size(); ++i)
        s.g->pPictures[0].pBits[i] = static_cast<std::uint8_t>(i);
    s.g->params.nScalePixels = 100;
    s.g->params.fScaleValue = 100.0f;

    if (kind == 0) {
        s.ui.files.push_back(s.path);
        p.colours.OnOpenPalette();
        p.colours.OnApplyPseudoColour();
        QImage shot(p.colours.size(), QImage::Format_RGB32);
        p.colours.render(&shot);
        s.ui.files.push_back(p.saved);
        p.colours.OnSavePalette();
        PseudoPalette back;
        const platform::Status st = ReadColFile(p.saved, back);
        if (!st || !st.message.empty() || SerializeCol(back) != SerializeCol(s.g->pseudoPalette))
            std::abort();
    } else if (kind == 1) {
        s.ui.files.push_back(s.path);
        p.calibration.OnLoadScaleTable();
        p.calibration.OnClickGrid1(row, 1);
        p.calibration.OnScaleRowToCurrent();
        CheckScale(*s.g);
        p.calibration.OnEndEditGrid1(row, 1);
        s.ui.files.push_back(p.saved);
        p.calibration.OnSaveScaleTable();
        if (s.g->nScales > 0) {
            std::vector<CScale0> back;
            const platform::Status st = ReadSclFile(p.saved, back);
            if (!st || !st.message.empty() || SerializeScl(back) != Saved(p.saved)) std::abort();
        }
    } else {
        s.ui.files.push_back(s.path);
        p.calibration.OnLoadObjectiveTable();
        p.calibration.OnClickGrid2(row, cell);
        p.calibration.OnObjectiveCellToCurrent();
        CheckScale(*s.g);
        p.calibration.OnCurrentToObjectiveCell();
        p.calibration.OnEndEditGrid2(row, cell % 2);
        s.ui.files.push_back(p.saved);
        p.calibration.OnSaveObjectiveTable();
        ObjectiveTable back;
        const platform::Status st = ReadScaFile(p.saved, back);
        if (!st || !st.message.empty() || SerializeSca(back) != Saved(p.saved)) std::abort();
    }
    CheckScale(*s.g);
    return 0;
}
