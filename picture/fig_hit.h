#pragma once
// Finding the figure or the figure vertex under a picture point (rows from the bottom), and the
// selection flags the finds set. Hidden figures are never found. The probes answer the same
// questions without touching any flag, for hovering.

#include <cstdint>

#include "picture/fig.h"
#include "picture/picture0.h"

constexpr std::int32_t kVertexTolerance = 10;
constexpr std::int32_t kLineTolerance = 10;

// True when the point hits the figure: a line within kLineTolerance alongside it, any other
// figure strictly inside its box (never a box of no width or height). Hidden figures: false.
bool FigureContainsPoint(const CFig& fig, std::int32_t x, std::int32_t y);

// The first vertex closer than the tolerance (distance truncated), or -1. Hidden figures: -1.
std::int32_t FigureVertexNear(const CFig& fig, std::int32_t x, std::int32_t y,
                              std::int32_t tolerance);

// 1 when figure i is hit (FigureContainsPoint); a hit on anything but a line selects it.
std::int32_t HitTestFigure(CPicture0& pic, std::int32_t i, std::int32_t x, std::int32_t y);

// 1 and the index of the first figure that HitTestFigure hits; else 0.
std::int32_t FindFigureAt(CPicture0& pic, std::int32_t x, std::int32_t y, std::int32_t& index);

// 1, with the vertex, when FigureVertexNear finds one on figure i, which is then selected.
std::int32_t FindVertexOfFigure(CPicture0& pic, std::int32_t i, std::int32_t x, std::int32_t y,
                                std::int32_t tolerance, std::int32_t& vertex);

// 1 with the first figure (counting from 0) for which FindVertexOfFigure succeeds; else 0.
std::int32_t FindFigureVertexAt(CPicture0& pic, std::int32_t x, std::int32_t y,
                                std::int32_t tolerance, std::int32_t& figure, std::int32_t& vertex);

// The same finds without selecting anything: -1 when nothing is found.
std::int32_t ProbeFigureAt(const CPicture0& pic, std::int32_t x, std::int32_t y);
std::int32_t ProbeFigureVertexAt(const CPicture0& pic, std::int32_t x, std::int32_t y,
                                 std::int32_t tolerance, std::int32_t& vertex);

// Clears CFig::bSelected of every figure of the picture.
void DeselectFigures(CPicture0& pic);
