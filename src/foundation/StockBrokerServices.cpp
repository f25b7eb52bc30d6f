/*
 * Maps a quote's up-down letter and yes-no flag to watch-list cell texts.
 */
#include "foundation/StockBrokerServices.h"

std::string FormatUpDownCell(char upDown) {
    return upDown == 'U' || upDown == 'u' ? "~R+~Up" : "~RN+~Down";
}

std::string FormatYesNoCell(std::int32_t flag) {
    return flag == -1 ? "~R+~Yes" : "~RN+~No";
}
