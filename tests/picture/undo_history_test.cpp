#include "picture/undo_history.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "picture/picture_backup.h"
#include "support/picture_maker.h"

namespace {

using testing_support::MakePicture;

// A 5 x 3 8-bit picture whose every pixel holds its "state" number (padding stays 0).
CPicture0 StatePicture() {
    return MakePicture(8, 5, 3, [](int, int, int) { return 0; });
}

void SetState(CPicture0& pic, int state) {
    for (int y = 0; y < pic.nHeight; ++y)
        for (int x = 0; x < pic.nWidth; ++x)
            pic.pBits[pic.Stride(8) * y + x] = static_cast<std::uint8_t>(state);
}

int State(const CPicture0& pic) {
    const int s = pic.pBits[0];
    for (int y = 0; y < pic.nHeight; ++y)
        for (int x = 0; x < pic.nWidth; ++x)
            if (pic.pBits[pic.Stride(8) * y + x] != s) return -1;
    return s;
}

// The processing panel's run: snapshot, operation, result kept for redo.
void RunOperation(CPicture0& pic, int newState) {
    ASSERT_TRUE(PushUndo(pic));
    SetState(pic, newState);
    KeepResultForRedo(pic);
}

// The levels page's apply: one snapshot before, the result is not stored.
void ApplyLevels(CPicture0& pic, int newState) {
    ASSERT_TRUE(PushUndo(pic));
    SetState(pic, newState);
}

// Steps: 'R' run (panel), 'L' levels apply, 'U' undo, 'D' redo. Each R or L sets the next
// state number (1, 2, ...). Undo and redo act only when their command would be enabled.
struct Sequence {
    const char* steps;
    int state;  // picture state afterwards
    int level;
    bool canUndo;
    bool canRedo;
};

const Sequence kSequences[] = {
    {"", 0, 0, false, false},
    {"R", 1, 1, true, false},
    {"RU", 0, 0, false, true},
    {"RUD", 1, 1, true, false},
    {"RRRUU", 1, 1, true, true},
    {"RRRUUD", 2, 2, true, true},
    {"RRRUUDD", 3, 3, true, false},
    {"RRRUUDDD", 3, 3, true, false},  // nothing left to redo
    {"RRRUUUUU", 0, 0, false, true},  // undo stops at the first state
    {"RRUR", 3, 2, true, false},      // a new run forgets the undone result
    {"RRURU", 1, 1, true, true},
    {"RRURUD", 3, 2, true, false},
    {"L", 1, 1, true, false},
    {"LU", 0, 0, false, false},  // a levels result cannot be redone
    {"RL", 2, 2, true, false},
    {"RLU", 1, 1, true, false},
    {"RLUU", 0, 0, false, true},
    {"RLUUD", 1, 1, true, false},
    {"LR", 2, 2, true, false},
    {"LRU", 1, 1, true, true},
    {"LRUU", 0, 0, false, true},
    {"LRUUDD", 2, 2, true, false},
    {"RRUL", 3, 2, true, false},  // levels after an undo forgets the undone run too
    {"RRULU", 1, 1, true, false},
    // A full history: eleven runs keep ten undos; each undo still goes one run back.
    {"RRRRRRRRRRR", 11, 10, true, false},
    {"RRRRRRRRRRRU", 10, 9, true, true},
    {"RRRRRRRRRRRUD", 11, 10, true, false},
    {"RRRRRRRRRRRUUUUUUUUUU", 1, 0, false, true},
    {"RRRRRRRRRRRUUUUUUUUUUU", 1, 0, false, true},
    {"RRRRRRRRRRRRRRRUUUUUUUUUUDDDDDDDDDD", 15, 10, true, false},
    // Eleven single snapshots: undo goes back to before the eleventh, then the tenth.
    {"LLLLLLLLLLL", 11, 11, true, false},
    {"LLLLLLLLLLLU", 10, 10, true, false},
    {"LLLLLLLLLLLUU", 9, 9, true, true},  // the tenth result was stored by the eleventh
    {"LLLLLLLLLLLLLU", 12, 10, true, false},
    {"LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLU", 41, 10, true, false},
};

TEST(UndoHistory, SequencesOfRunsLevelsUndoAndRedo) {
    for (const Sequence& s : kSequences) {
        CPicture0 pic = StatePicture();
        int next = 1;
        for (const char* p = s.steps; *p; ++p) {
            switch (*p) {
                case 'R':
                    RunOperation(pic, next++);
                    break;
                case 'L':
                    ApplyLevels(pic, next++);
                    break;
                case 'U':
                    if (CanUndo(pic)) {
                        EXPECT_TRUE(PopUndo(pic)) << s.steps;
                    }
                    break;
                case 'D':
                    if (CanRedo(pic)) {
                        EXPECT_TRUE(PopRedo(pic)) << s.steps;
                    }
                    break;
            }
            ASSERT_GE(pic.nUndo, 0) << s.steps;
            ASSERT_LT(pic.nUndo, kUndoSlots) << s.steps;
        }
        EXPECT_EQ(State(pic), s.state) << s.steps;
        EXPECT_EQ(pic.nUndo, s.level) << s.steps;
        EXPECT_EQ(CanUndo(pic), s.canUndo) << s.steps;
        EXPECT_EQ(CanRedo(pic), s.canRedo) << s.steps;
    }
}

// Runs, undos and redos at random against a plain list of states with a cursor, holding at most
// eleven states (ten runs back).
TEST(UndoHistory, RunUndoRedoMatchAListOfStates) {
    std::mt19937 random(12345);
    for (int trial = 0; trial < 200; ++trial) {
        CPicture0 pic = StatePicture();
        std::vector<int> states{0};
        std::size_t cur = 0;
        int next = 1;
        for (int step = 0; step < 60; ++step) {
            const int what = static_cast<int>(random() % 3);
            if (what == 0) {
                RunOperation(pic, next);
                states.resize(cur + 1);
                states.push_back(next++ % 256);
                if (states.size() > 11) states.erase(states.begin());
                cur = states.size() - 1;
            } else if (what == 1) {
                ASSERT_EQ(CanUndo(pic), cur > 0);
                if (cur > 0) {
                    ASSERT_TRUE(PopUndo(pic));
                    --cur;
                }
            } else {
                ASSERT_EQ(CanRedo(pic), cur + 1 < states.size());
                if (cur + 1 < states.size()) {
                    ASSERT_TRUE(PopRedo(pic));
                    ++cur;
                }
            }
            ASSERT_EQ(State(pic), states[cur]) << "trial " << trial << " step " << step;
        }
    }
}

// A run takes one snapshot; its result is copied into the slot above only when an undo leaves it.
TEST(UndoHistory, RunResultIsStoredByTheUndoThatLeavesIt) {
    CPicture0 pic = StatePicture();
    RunOperation(pic, 1);
    RunOperation(pic, 2);
    EXPECT_EQ(pic.nUndo, 2);
    EXPECT_FALSE(pic.pUndo[2]) << "no second copy per run";
    EXPECT_EQ(pic.bUndoValid[2], 0);
    ASSERT_TRUE(PopUndo(pic));
    EXPECT_EQ(State(pic), 1);
    ASSERT_EQ(pic.bUndoValid[2], 1);
    EXPECT_EQ(pic.pUndo[2][0], 2);
    ASSERT_TRUE(PopUndo(pic));  // slot 1 already holds the first result: nothing copied again
    ASSERT_TRUE(PopRedo(pic));
    ASSERT_TRUE(PopRedo(pic));
    EXPECT_EQ(State(pic), 2);
    EXPECT_FALSE(CanRedo(pic));
    // Pixels changed after a run without a snapshot of their own are what a redo brings back.
    RunOperation(pic, 3);
    SetState(pic, 9);
    ASSERT_TRUE(PopUndo(pic));
    EXPECT_EQ(State(pic), 2);
    ASSERT_TRUE(PopRedo(pic));
    EXPECT_EQ(State(pic), 9);
    // A clear (a crop, a conversion) forgets the pending result with the rest.
    RunOperation(pic, 4);
    ClearUndo(pic);
    EXPECT_EQ(pic.nRedoPending, -1);
    EXPECT_FALSE(PopUndo(pic));
    EXPECT_FALSE(pic.pUndo[1]);
}

TEST(UndoHistory, LevelZeroRestoresSlotZeroWhenItHoldsOne) {
    CPicture0 pic = StatePicture();
    EXPECT_FALSE(PopUndo(pic));  // empty history
    EXPECT_EQ(pic.nUndo, 0);
    RunOperation(pic, 1);
    ASSERT_TRUE(PopUndo(pic));
    SetState(pic, 9);  // changed without a snapshot
    EXPECT_TRUE(PopUndo(pic));
    EXPECT_EQ(State(pic), 0);
    EXPECT_EQ(pic.nUndo, 0);
}

TEST(UndoHistory, SnapshotOfAnotherSizeIsNotRestoredAndKeepsTheLevel) {
    CPicture0 pic = StatePicture();
    RunOperation(pic, 1);
    RunOperation(pic, 2);
    // A quarter turn since: 3 x 5.
    CPicture0 turned = MakePicture(8, 3, 5, [](int, int, int) { return 7; });
    pic.nWidth = 3;
    pic.nHeight = 5;
    pic.pBits = std::move(turned.pBits);
    EXPECT_FALSE(CanUndo(pic) && PopUndo(pic));
    EXPECT_EQ(pic.nUndo, 2);
    EXPECT_EQ(pic.pBits[0], 7);
    pic.nUndo = 1;
    EXPECT_FALSE(PopRedo(pic));  // slot 2 is of the old size too
    EXPECT_EQ(pic.nUndo, 1);
    // A conversion to another depth with the same size is refused as well.
    CPicture0 other = StatePicture();
    RunOperation(other, 1);
    other.nBpp = 24;
    EXPECT_FALSE(PopUndo(other));
    EXPECT_EQ(other.nUndo, 1);
}

TEST(UndoHistory, ClearEmptiesEverySlot) {
    CPicture0 pic = StatePicture();
    for (int i = 1; i <= 14; ++i) ApplyLevels(pic, i);
    ClearUndo(pic);
    EXPECT_EQ(pic.nUndo, 0);
    for (int k = 0; k < kUndoSlots; ++k) {
        EXPECT_FALSE(pic.pUndo[k]);
        EXPECT_EQ(pic.bUndoValid[k], 0);
    }
    EXPECT_FALSE(CanUndo(pic));
    EXPECT_FALSE(CanRedo(pic));
    EXPECT_FALSE(PopUndo(pic));
    EXPECT_EQ(State(pic), 14);
}

TEST(UndoHistory, PushRecordsSizeAndDepthAndNeedsPixels) {
    CPicture0 pic = StatePicture();
    SetState(pic, 5);
    ASSERT_TRUE(PushUndo(pic));
    EXPECT_EQ(pic.nUndoWidth[0], 5);
    EXPECT_EQ(pic.nUndoHeight[0], 3);
    EXPECT_EQ(pic.nUndoBpp[0], 8);
    EXPECT_EQ(pic.pUndo[0].size(), 8u * 3);
    CPicture0 empty;
    EXPECT_FALSE(PushUndo(empty));
    EXPECT_EQ(empty.nUndo, 0);
    pic.nUndo = 40;  // a level outside the slots is taken as the top one
    ASSERT_TRUE(PushUndo(pic));
    EXPECT_LT(pic.nUndo, kUndoSlots);
}

TEST(UndoHistory, RestoreRebuildsTheDisplayCopy) {
    CPicture0 pic = StatePicture();
    pic.fZoom = 0.5f;
    pic.nWidth = 5;
    RunOperation(pic, 1);
    ASSERT_TRUE(PopUndo(pic));
    ASSERT_TRUE(pic.pDispInfo);
}

TEST(Backup, SavedAndRestoredOnlyWhenItFits) {
    CPicture0 pic = StatePicture();
    EXPECT_FALSE(RestoreBackup(pic));  // none taken
    SetState(pic, 3);
    ASSERT_TRUE(SaveBackup(pic));
    EXPECT_EQ(pic.bBackupValid, 1);
    SetState(pic, 4);
    ASSERT_TRUE(RestoreBackup(pic));
    EXPECT_EQ(State(pic), 3);
    // After a resize the old backup would not fit the pixels.
    CPicture0 bigger = MakePicture(8, 9, 9, [](int, int, int) { return 6; });
    pic.nWidth = 9;
    pic.nHeight = 9;
    pic.pBits = std::move(bigger.pBits);
    EXPECT_FALSE(RestoreBackup(pic));
    EXPECT_EQ(pic.pBits[0], 6);
}

}  // namespace
