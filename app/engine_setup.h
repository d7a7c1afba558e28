#pragma once
// Connects the picture model to the routines it may not call itself (the levels of
// processing/), once at start-up.

void InstallSnapshotLevelsStep();
