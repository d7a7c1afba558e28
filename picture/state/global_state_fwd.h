#pragma once
// The state block by name, for headers whose functions take it and for sources that reach one
// part of it: StatePart<Part>(g) is g's part without the whole block's definition, so a source
// that includes only its parts' headers is not rebuilt when another part changes.

struct CGlobalState;

// The one state block; valid from start-up until the process ends.
extern CGlobalState* g_pState;

template <class Part>
Part& StatePart(CGlobalState& g);
template <class Part>
const Part& StatePart(const CGlobalState& g);

// The part of the one state block.
template <class Part>
Part& StatePart() {
    return StatePart<Part>(*g_pState);
}
