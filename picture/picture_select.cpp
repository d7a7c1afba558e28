/*
 * Selection is held in each picture's bSelected flag and its nSelectOrder rank. Only a flag equal
 * to 1 counts as selected. Every routine takes the array and its length, and treats a null array
 * as empty, which is why GetTwoSelectedPictures can index without a null test of its own.
 */
#include "picture/picture_select.h"

void ClearPictureSelection(CPicture0* pics, std::int32_t count) {
    for (std::int32_t i = 0; pics && i < count; ++i) {
        pics[i].bSelected = 0;
        pics[i].nSelectOrder = 0;
    }
}

std::int32_t CountSelectedPictures(const CPicture0* pics, std::int32_t count) {
    std::int32_t n = 0;
    for (std::int32_t i = 0; pics && i < count; ++i) {
        if (pics[i].bSelected == 1) ++n;
    }
    return n;
}

std::int32_t FindFirstSelectedPicture(const CPicture0* pics, std::int32_t count) {
    for (std::int32_t i = 0; pics && i < count; ++i) {
        if (pics[i].bSelected == 1) return i;
    }
    return -1;
}

std::int32_t GetTwoSelectedPictures(const CPicture0* pics, std::int32_t count, std::int32_t& first,
                                    std::int32_t& second) {
    if (CountSelectedPictures(pics, count) != 2) return -1;
    std::int32_t found[2] = {-1, -1};
    std::int32_t n = 0;
    for (std::int32_t i = 0; i < count && n < 2; ++i) {
        if (pics[i].bSelected == 1) found[n++] = i;
    }
    // With equal ranks, the lower index comes first. For example, picture 3 with rank 2 and
    // picture 5 with rank 1 give first = 5 and second = 3.
    if (pics[found[1]].nSelectOrder < pics[found[0]].nSelectOrder) {
        first = found[1];
        second = found[0];
    } else {
        first = found[0];
        second = found[1];
    }
    return 2;
}

void ShiftSelectionOrder(CPicture0* pics, std::int32_t count, std::int32_t order) {
    for (std::int32_t i = 0; pics && i < count; ++i) {
        // This closes a gap in the ranks. With order 2, ranks 1, 3 and 4 become 1, 2 and 3, and
        // unselected pictures keep their ranks.
        if (pics[i].bSelected == 1 && pics[i].nSelectOrder > order) --pics[i].nSelectOrder;
    }
}
