// Text primitives: the records' CP1251 text is turned into Unicode here, once.
#include <string>

#include "picture/draw/draw_primitives.h"
#include "picture/draw/draw_scopes.h"
#include "platform/text.h"

namespace {

// The face for every text function except DrawSymbolText, which passes its own face name.
constexpr const char* kFace = "Arial Cyr";

// Escapement is in tenths of a degree, as the callers show: DrawRotatedText multiplies degrees by
// 10 and the vertical text uses 900 for 90 degrees. A weight of 0 leaves the weight to the font's
// default.
platform::Font MakeFont(std::int32_t height, std::int32_t weight = 0, bool underline = false,
                        std::int32_t escapement = 0, const char* face = kFace) {
    return platform::Font{height, weight, underline, escapement, face};
}

// These settings are not put back afterwards. The background mode and text colour remain set on
// the context for later drawing.
void PrepareText(DeviceContext& dc, ColorRef colour) {
    dc.SetBkMode(platform::BkMode::Transparent);
    dc.SetTextColor(colour);
}

// Sets the mode and colour before selecting the font. The font scope ends after TextOut, so only
// the font goes back to what it was before.
void TextWithFont(DeviceContext& dc, std::int32_t x, std::int32_t y, ColorRef colour,
                  const platform::Font& font, const std::string& utf8) {
    PrepareText(dc, colour);
    FontScope scope(dc, font);
    dc.TextOut(x, y, utf8);
}

// The Symbol face's letters are Greek: A..Z and a..z stand for these.
constexpr const char* kSymbolUpper[26] = {"Α", "Β", "Χ", "Δ", "Ε", "Φ", "Γ", "Η", "Ι",
                                          "ϑ", "Κ", "Λ", "Μ", "Ν", "Ο", "Π", "Θ", "Ρ",
                                          "Σ", "Τ", "Υ", "ς", "Ω", "Ξ", "Ψ", "Ζ"};
// Indexed by the letter minus 'a'. Each table has 26 entries, one for every ASCII letter.
constexpr const char* kSymbolLower[26] = {"α", "β", "χ", "δ", "ε", "φ", "γ", "η", "ι",
                                          "ϕ", "κ", "λ", "μ", "ν", "ο", "π", "θ", "ρ",
                                          "σ", "τ", "υ", "ϖ", "ω", "ξ", "ψ", "ζ"};

// Builds the result one input byte at a time. For example, "ab1" becomes the two table entries for
// a and b followed by the CP1251 conversion of "1".
std::string SymbolToUtf8(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c >= 'A' && c <= 'Z') {
            out += kSymbolUpper[c - 'A'];
        } else if (c >= 'a' && c <= 'z') {
            out += kSymbolLower[c - 'a'];
        } else {
            // Converting a single byte on its own works because CP1251 uses one byte per
            // character.
            out += platform::Cp1251ToUtf8(std::string_view(&c, 1));
        }
    }
    return out;
}

}  // namespace

void DrawTextAt(DeviceContext& dc, std::int32_t x, std::int32_t y, std::int32_t height,
                ColorRef colour, std::string_view text) {
    TextWithFont(dc, x, y, colour, MakeFont(height), platform::Cp1251ToUtf8(text));
}

void DrawTextInRect(DeviceContext& dc, const platform::Rect& rect, std::int32_t height,
                    ColorRef colour, std::string_view text, std::uint32_t format) {
    DrawTextInRectBold(dc, rect, height, 0, colour, text, format);
}

void DrawRotatedText(DeviceContext& dc, std::int32_t x, std::int32_t y, std::int32_t height,
                     float angle, ColorRef colour, std::string_view text) {
    // Degrees become tenths, truncated toward zero: 45.0 gives 450 and 12.34 gives 123.
    const auto escapement = static_cast<std::int32_t>(angle * 10.0f);
    TextWithFont(dc, x, y, colour, MakeFont(height, 0, false, escapement),
                 platform::Cp1251ToUtf8(text));
}

void DrawSlantedText(DeviceContext& dc, std::int32_t x, std::int32_t y, std::int32_t height,
                     ColorRef colour, std::string_view text, float angle) {
    // Each unit of angle is 50 tenths, or 5 degrees: 1.0 gives 50, and 1.5 gives 75, which is 7.5
    // degrees.
    const auto escapement = static_cast<std::int32_t>(angle * 50.0f);
    TextWithFont(dc, x, y, colour, MakeFont(height, 0, false, escapement),
                 platform::Cp1251ToUtf8(text));
}

void DrawVerticalText(DeviceContext& dc, std::int32_t x, std::int32_t y, std::int32_t height,
                      ColorRef colour, std::string_view text) {
    // 900 tenths is 90 degrees, so the text runs upward.
    TextWithFont(dc, x, y, colour, MakeFont(height, 0, false, 900), platform::Cp1251ToUtf8(text));
}

void DrawBoldUnderlinedText(DeviceContext& dc, std::int32_t x, std::int32_t y, std::int32_t height,
                            ColorRef colour, std::string_view text) {
    TextWithFont(dc, x, y, colour, MakeFont(height, platform::kFontWeightBold, true),
                 platform::Cp1251ToUtf8(text));
}

void DrawSymbolText(DeviceContext& dc, std::int32_t x, std::int32_t y, std::int32_t height,
                    ColorRef colour, std::string_view text) {
    // Maps the letters through the Symbol tables instead of the plain CP1251 conversion. The
    // glyphs then match what the Symbol face would show for those bytes.
    TextWithFont(dc, x, y, colour, MakeFont(height, 0, false, 0, "Symbol"), SymbolToUtf8(text));
}

void DrawTextInRectBold(DeviceContext& dc, const platform::Rect& rect, std::int32_t height,
                        std::int32_t bold, ColorRef colour, std::string_view text,
                        std::uint32_t format) {
    PrepareText(dc, colour);
    // Only bold == 1 selects the bold weight. Any other value, such as 2, gives weight 0.
    FontScope scope(dc, MakeFont(height, bold == 1 ? platform::kFontWeightBold : 0));
    // The format flags go to DrawText unchanged, and the text is laid out within rect.
    dc.DrawText(platform::Cp1251ToUtf8(text), rect, format);
}
