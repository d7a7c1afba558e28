/*
 * Tests CVarnelDoc, which keeps the picture, figure, histogram and scale arrays and copies their
 * counts and addresses into the CGlobalState fields the rest of the program reads. Each test fills
 * a work record in the global state (picWork, figWork, gistWork, gist2Work, scaleWork) and calls
 * the matching Add method. That method takes the record's buffers and leaves the record empty. The
 * fixture connects the document to a CommandRouter and two refill callbacks, so tests can count
 * table refills and see which frame commands were sent, and in what order.
 */
#include "picture/varneldoc.h"

#include <gtest/gtest.h>

#include <cstring>

#include "picture/global_state.h"
#include "platform/command_router.h"
#include "platform/commands.h"
#include "platform/text.h"
#include "platform/text_source.h"

namespace {

class DocTest : public ::testing::Test {
  protected:
    // The members are initialized in declaration order, so g is built before doc receives *g, and
    // router exists before SetShell stores its address. Declaring doc above g would hand it a
    // reference to an object that does not exist yet.
    DocTest() : g(std::make_unique<CGlobalState>()), doc(*g) {
        CVarnelDoc::Shell shell;
        shell.router = &router;
        // These callbacks only count calls, so a test can check how many times the document asked
        // for a table refill.
        shell.refillPictureTable = [this] { ++pictureTableRefills; };
        shell.refillFigureTable = [this] { ++figureTableRefills; };
        doc.SetShell(shell);
        // Only the redraw and scroll-bar sync commands on the Frame route are recorded, in the
        // order they arrive, so a test can compare the exact sequence.
        router.Register(platform::Route::Frame, platform::kCmdRedraw,
                        [this] { sent.push_back(platform::kCmdRedraw); });
        router.Register(platform::Route::Frame, platform::kCmdSyncScrollBars,
                        [this] { sent.push_back(platform::kCmdSyncScrollBars); });
    }

    // Appends a named picture with an 8-bit 4 x 2 pixel block.
    void AddPicture(const char* name) {
        // The record is reset first so that nothing left over from an earlier AddPicture call
        // reaches the new picture.
        g->picWork = CPicture0{};
        platform::CopyFixed(g->picWork.szName, name);
        g->picWork.nWidth = 4;
        g->picWork.nHeight = 2;
        g->picWork.nBpp = 8;
        // A 4 x 2 block at 8 bits is 8 bytes. ASSERT_TRUE in a void helper only leaves the helper,
        // not the test.
        ASSERT_TRUE(g->picWork.pBits.Allocate(8));
        doc.AddWorkPicture();
    }

    // Adds a figure with the given type to the current picture.
    void AddFigure(int type, int points) {
        g->figWork = CFig{};
        g->figWork.nType = type;
        ASSERT_TRUE(g->figWork.pPoints.Allocate(points));
        g->figWork.nPoints = points;
        // Point k of a figure with type t gets x = t * 100 + k, so point 0 of a type-2 figure has
        // x 200. A test checks that value later to tell which picture the figure came from.
        for (int k = 0; k < points; ++k) g->figWork.pPoints[k] = {type * 100 + k, k};
        doc.AddFig();
    }

    std::string Name(int i) const { return g->pPictures[i].szName; }
    std::vector<int> FigureTypes(int i) const {
        std::vector<int> types;
        const CPicture0& p = g->pPictures[i];
        for (int k = 0; k < p.nFigs; ++k) types.push_back(p.pFigs[k].nType);
        return types;
    }

    std::unique_ptr<CGlobalState> g;
    platform::CommandRouter router;
    CVarnelDoc doc;
    std::vector<int> sent;
    int pictureTableRefills = 0;
    int figureTableRefills = 0;
};

TEST_F(DocTest, AppendMirrorsCountAndAddressAndKeepsTheCurrentIndex) {
    g->nCurPicture = 0;
    AddPicture("a");
    EXPECT_EQ(g->nPictures, 1);
    // The mirror pointer must equal the address of element 0 of the document's array.
    EXPECT_EQ(g->pPictures, &g->pPictures[0]);
    EXPECT_EQ(Name(0), "a");
    // AddWorkPicture moves the pixel buffer out of picWork and clears its name, so the work record
    // owns nothing afterwards.
    EXPECT_FALSE(g->picWork.pBits);  // handed over, not shared
    EXPECT_EQ(g->picWork.szName[0], 0);
    // Appends until the array moves: the mirror follows element 0.
    const std::size_t capacity = doc.PictureCapacity();
    const CPicture0* before = g->pPictures;
    for (std::size_t i = 0; i < capacity; ++i) AddPicture("more");
    // The storage has moved, so this checks that the mirror pointer followed it instead of keeping
    // the old address.
    EXPECT_NE(g->pPictures, before);
    EXPECT_EQ(g->nPictures, static_cast<int>(capacity) + 1);
    EXPECT_EQ(Name(0), "a");
    EXPECT_EQ(g->pPictures[0].pBits.size(), 8u);
    EXPECT_EQ(g->nCurPicture, 0);
}

TEST_F(DocTest, RemovingTheOnlyPictureClearsTheMirror) {
    AddPicture("a");
    g->nCurPicture = 0;
    // The transparency flags and menu check are set here so the test can see that deleting the
    // last picture resets them, and also turns draw mode on.
    router.SetChecked(platform::kCmdTransparency, true);
    g->bTransparency = 1;
    g->bSubtraction = 1;
    doc.DeletePicture(0);
    EXPECT_EQ(g->nPictures, 0);
    EXPECT_EQ(g->pPictures, nullptr);
    EXPECT_EQ(g->nCurPicture, 0);
    EXPECT_EQ(g->bDrawMode, 1);
    EXPECT_TRUE(router.IsChecked(platform::kCmdDrawMode));
    EXPECT_EQ(g->bTransparency, 0);
    EXPECT_EQ(g->bSubtraction, 0);
    EXPECT_FALSE(router.IsChecked(platform::kCmdTransparency));
}

TEST_F(DocTest, BadIndexesChangeNothing) {
    AddPicture("a");
    AddPicture("b");
    g->nCurPicture = 1;
    // With two pictures, the valid indexes are 0 and 1. Each of these is out of range and must
    // leave the count and the current index unchanged.
    for (int i : {-1, -100, 2, 1000}) doc.DeletePicture(i);
    EXPECT_EQ(g->nPictures, 2);
    EXPECT_EQ(g->nCurPicture, 1);
    doc.DeleteFig(-1);
    doc.DeleteAllFigs(-3);
    doc.CopyFigures(7);
    // No histograms exist at this point, so index 0 is already out of range.
    doc.DeleteGist(0);
    doc.DeleteScale(-1);
    EXPECT_EQ(g->nPictures, 2);
}

TEST_F(DocTest, DeletePictureChecksTheZoomOfPictureZero) {
    AddPicture("a");
    AddPicture("b");
    // After picture 0 is deleted, "b" moves to index 0. Its zoom of 0.25 is step 2 in the zoom
    // table, so the check moves to the third zoom command.
    g->pPictures[1].fZoom = 0.25f;
    doc.DeletePicture(0);
    EXPECT_TRUE(router.IsChecked(platform::kCmdZoom1to1 + 2));
    EXPECT_FALSE(router.IsChecked(platform::kCmdZoom1to1));
}

TEST_F(DocTest, RemovingAllPicturesLeavesNoStaleAddress) {
    AddPicture("a");
    AddPicture("b");
    g->nCurPicture = 1;
    // Draw mode is cleared first so the test can see DeleteAllPictures set it back to 1.
    g->bDrawMode = 0;
    doc.DeleteAllPictures();
    EXPECT_EQ(g->nPictures, 0);
    EXPECT_EQ(g->pPictures, nullptr);
    EXPECT_EQ(g->nCurPicture, 0);
    EXPECT_EQ(g->bDrawMode, 1);
    // Appending after the array was emptied must start a new array, not write through an old
    // address.
    AddPicture("c");
    EXPECT_EQ(g->nPictures, 1);
    EXPECT_EQ(Name(0), "c");
}

TEST_F(DocTest, FiguresStayWithTheirPictureThroughDeletionAndReordering) {
    for (const char* n : {"p0", "p1", "p2"}) AddPicture(n);
    for (int i = 0; i < 3; ++i) {
        g->nCurPicture = i;
        // Picture i gets one figure with 3 + i points and then one with 2 points. The second
        // figure is the latest one added, so nCurFig ends at 1.
        AddFigure(i, 3 + i);
        AddFigure(i, 2);
    }
    EXPECT_EQ(g->pPictures[2].nCurFig, 1);

    // Remove picture 1; re-aligning the positions above it keeps each picture's figures.
    doc.DeletePicture(1);
    // CopyFigures is called for every position from 1 up to the new count. The checks below show
    // that each picture still holds its own figures afterwards.
    for (int i = 1; i < g->nPictures; ++i) doc.CopyFigures(i);
    ASSERT_EQ(g->nPictures, 2);
    EXPECT_EQ(Name(1), "p2");
    EXPECT_EQ(FigureTypes(1), (std::vector<int>{2, 2}));
    // x is 200, which is point 0 of a type-2 figure, so these figures came from "p2".
    EXPECT_EQ(g->pPictures[1].pFigs[0].pPoints[0].x, 200);
    EXPECT_EQ(g->pPictures[1].nCurFig, 1);
    EXPECT_EQ(FigureTypes(0), (std::vector<int>{0, 0}));

    // Swapping moves the figures along.
    doc.SwapPictures(0, 1);
    EXPECT_EQ(Name(0), "p2");
    EXPECT_EQ(FigureTypes(0), (std::vector<int>{2, 2}));
    EXPECT_EQ(FigureTypes(1), (std::vector<int>{0, 0}));

    // A picture appended where a removed one stood inherits nothing.
    AddPicture("new");
    // The new picture takes index 2, where "p2" used to be, yet it starts with no figures and a
    // null figure array.
    EXPECT_EQ(g->pPictures[2].nFigs, 0);
    EXPECT_EQ(g->pPictures[2].pFigs, nullptr);
}

TEST_F(DocTest, FigureRemovalKeepsTheMirrorTrue) {
    AddPicture("a");
    g->nCurPicture = 0;
    AddFigure(kFigLine, 2);
    EXPECT_EQ(g->pPictures[0].nFigs, 1);
    // AddFig takes the points out of figWork and leaves its point count at zero.
    EXPECT_EQ(g->figWork.nPoints, 0);  // work record emptied
    doc.DeleteFig(0);
    EXPECT_EQ(g->pPictures[0].nFigs, 0);
    EXPECT_EQ(g->pPictures[0].pFigs, nullptr);
    // Deleting the only figure leaves a count of 0, a null array and a current index of 0, never
    // -1.
    EXPECT_EQ(g->pPictures[0].nCurFig, 0);
    AddFigure(kFigLine, 2);
    AddFigure(kFigRectangle, 5);
    doc.DeleteAllFigs(0);
    EXPECT_EQ(g->pPictures[0].nFigs, 0);
    EXPECT_EQ(g->pPictures[0].pFigs, nullptr);
}

TEST_F(DocTest, HistogramAndScaleArraysMirror) {
    for (int i = 0; i < 3; ++i) {
        g->gistWork.nThreshold = i;
        // Each AddGist makes the histogram it just appended the current one, so nCurGist follows
        // the loop counter.
        ASSERT_TRUE(g->gistWork.pBins.Allocate(kGistBins));
        doc.AddGist();
        EXPECT_EQ(g->nCurGist, i);
    }
    EXPECT_EQ(g->nGists, 3);
    EXPECT_FALSE(g->gistWork.pBins);
    doc.DeleteGist(1);
    EXPECT_EQ(g->nGists, 2);
    // The histogram with threshold 2 moves down from index 2 to index 1, and the current index
    // drops to 0.
    EXPECT_EQ(g->pGists[1].nThreshold, 2);
    EXPECT_EQ(g->nCurGist, 0);
    doc.DeleteAllGists();
    EXPECT_EQ(g->nGists, 0);
    EXPECT_EQ(g->pGists, nullptr);

    g->gist2Work.nIntervals = 4;
    ASSERT_TRUE(g->gist2Work.pPercent.Allocate(4));
    doc.AddGist2();
    EXPECT_EQ(g->nGists2, 1);
    EXPECT_EQ(g->pGists2[0].pPercent.size(), 4u);
    doc.DeleteGist2(0);
    EXPECT_EQ(g->pGists2, nullptr);

    for (int i = 0; i < 3; ++i) {
        // The scales get pixel counts 10, 20 and 30. After scale 0 is deleted, the first remaining
        // one is 20.
        g->scaleWork.nPixels = 10 * (i + 1);
        doc.AddScale();
    }
    EXPECT_EQ(g->nCurScale, 2);
    doc.DeleteScale(0);
    EXPECT_EQ(g->nScales, 2);
    EXPECT_EQ(g->pScales[0].nPixels, 20);
    EXPECT_EQ(g->nCurScale, 0);
    doc.DeleteAllScales();
    EXPECT_EQ(g->nScales, 0);
    EXPECT_EQ(g->pScales, nullptr);
}

TEST_F(DocTest, NewPictureIsBlackAndCurrentAndRedrawn) {
    AddPicture("a");
    // The arguments are 24 bits per pixel, width 5 and height 3. Each row is 5 * 3 = 15 bytes,
    // padded to 16, so the block is 16 * 3 = 48 bytes, and biSizeImage matches.
    ASSERT_TRUE(doc.AddNewPicture(24, 5, 3));
    EXPECT_EQ(g->nPictures, 2);
    EXPECT_EQ(g->nCurPicture, 1);
    const CPicture0& p = g->pPictures[1];
    EXPECT_EQ(Name(1), "new");
    EXPECT_EQ(p.nBitCount, 24);
    EXPECT_EQ(p.pBits.size(), 16u * 3);  // stride 16
    EXPECT_EQ(p.pAdjustedBits.size(), 16u * 3);
    EXPECT_EQ(p.pbih->biSizeImage, 48u);
    EXPECT_EQ(p.fZoom, 1.0f);
    for (unsigned char b : p.pBits) EXPECT_EQ(b, 0);
    // Adding the new picture sends a redraw and then a scroll-bar sync, and requests one
    // picture-table refill.
    EXPECT_EQ(sent, (std::vector<int>{platform::kCmdRedraw, platform::kCmdSyncScrollBars}));
    EXPECT_EQ(pictureTableRefills, 1);
    // A width of 0 and a width of 40000 are both refused, and the picture count stays at 2.
    EXPECT_FALSE(doc.AddNewPicture(8, 0, 3));
    EXPECT_FALSE(doc.AddNewPicture(8, 40000, 3));
    EXPECT_EQ(g->nPictures, 2);
}

class FakeEdit : public platform::TextSource {
  public:
    std::string text;
    bool hidden = false;
    std::string Text() const override { return text; }
    void SetText(std::string_view t) override { text = t; }
    void Hide() override { hidden = true; }
};

TEST_F(DocTest, AddFigureTakesAtMost200CharactersOfText) {
    AddPicture("a");
    g->nCurPicture = 0;
    g->bDrawMode = 1;
    FakeEdit edit;
    std::string longText;
    // There are 250 Cyrillic letters, each 2 bytes in UTF-8 and 1 byte in CP1251. The figure text
    // keeps 200 of them, which is 200 bytes, or the first 400 UTF-8 bytes of the input.
    for (int i = 0; i < 250; ++i) longText += "ж";
    edit.text = longText;
    g->hTextEdit = &edit;
    g->nFigureType = kFigText;
    g->nContourIndex = 17;
    // The builder counts calls to Create and sets the work figure to the text type, so OnAddFigure
    // has something to append.
    struct CountingBuilder : CVarnelDoc::FigureBuilder {
        int built = 0;
        bool Create(CGlobalState& s) override {
            ++built;
            s.figWork.nType = kFigText;
            return true;
        }
    } builder;
    doc.SetFigureBuilder(builder);
    // A reference to the counter, so the checks below read its current value after OnAddFigure
    // runs.
    const int& built = builder.built;
    EXPECT_TRUE(doc.CanAddFigure());
    doc.OnAddFigure();
    EXPECT_EQ(built, 1);
    EXPECT_EQ(std::strlen(g->szFigureText), 200u);
    EXPECT_EQ(platform::Cp1251ToUtf8(g->szFigureText), longText.substr(0, 400));
    // Once the text is taken, the edit box is emptied and hidden.
    EXPECT_EQ(edit.text, "");
    EXPECT_TRUE(edit.hidden);
    EXPECT_EQ(g->pPictures[0].nFigs, 1);
    EXPECT_EQ(g->pPictures[0].nCurFig, 0);
    // Adding the figure turns draw mode off, resets the contour index and clears the draw-mode
    // menu check.
    EXPECT_EQ(g->bDrawMode, 0);
    EXPECT_EQ(g->nContourIndex, 0);
    EXPECT_FALSE(router.IsChecked(platform::kCmdDrawMode));
    EXPECT_EQ(figureTableRefills, 1);
    EXPECT_EQ(sent.back(), platform::kCmdRedraw);
    // CanAddFigure returns true before OnAddFigure and false after it.
    EXPECT_FALSE(doc.CanAddFigure());
}

TEST_F(DocTest, AddFigureWithoutPicturesDoesNothing) {
    g->bDrawMode = 1;
    // With no pictures, OnAddFigure changes nothing: draw mode stays on and no command is sent.
    doc.OnAddFigure();
    EXPECT_EQ(g->bDrawMode, 1);
    EXPECT_TRUE(sent.empty());
}

TEST_F(DocTest, ClosedFigureTakesTheFilledArea) {
    AddPicture("a");
    g->nCurPicture = 0;
    struct FilledPolygon : CVarnelDoc::FigureBuilder {
        bool Create(CGlobalState& s) override {
            s.figWork.nType = kFigPolygon;
            s.figWork.fArea = 10.5f;
            return true;
        }
        // For a closed polygon, the value returned by FillClosed replaces the area that Create
        // set, so 10.5 becomes 42.
        std::int64_t FillClosed(CGlobalState&) override { return 42; }
    } builder;
    doc.SetFigureBuilder(builder);
    doc.OnAddFigure();
    EXPECT_EQ(g->pPictures[0].pFigs[0].fArea, 42.0f);
}

}  // namespace
