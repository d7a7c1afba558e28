/*
 * Gives the snapshot code a levels step that calls ApplyLevelsToDisplay on the picture.
 */
#include "app/engine_setup.h"

#include "picture/snapshot_file.h"
#include "processing/levels.h"

void InstallSnapshotLevelsStep() {
    SetSnapshotLevelsStep(
        [](CPicture0& pic, const LevelsParams& levels) { ApplyLevelsToDisplay(pic, levels); });
}
