/*
 * Turns a point number and a numbering style into label text; each odd style wraps the text of the
 * even style below it in parentheses.
 */
#include "render/WaveLabels.h"

#include <cctype>

#include "foundation/Formatting.h"
#include "platform/StrFormat.h"

namespace render {

std::string WaveLabelText(int style, int k) {
    // Only styles 0 to 9 pass, so style / 2 is 0 to 4 and the default case is never reached.
    if (style < 0 || style > 9) {
        return {};
    }
    std::string body;
    switch (style / 2) {
        case 0:
            body = plat::StrFormat("%d", k);
            break;
        case 1:
            body = WaveCountLabel(k);
            for (char& c : body) {
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            break;
        case 2:
            body = WaveCountLabel(k);
            break;
        case 3:
        case 4: {
            // Keeps the letter in range for any k: 27 wraps to a, and 0 to z.
            const int index = ((k - 1) % 26 + 26) % 26;
            body = std::string(1, static_cast<char>((style / 2 == 3 ? 'a' : 'A') + index));
            break;
        }
        default:
            break;
    }
    return style % 2 == 1 ? "(" + body + ")" : body;
}

}  // namespace render
