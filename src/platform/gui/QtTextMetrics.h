#pragma once

#include "platform/TextMetrics.h"

namespace plat {

// Text measures from Qt's fonts, with Windows faces mapped as the canvas maps
// them (MakeQFont), at the given resolution: the program's logical 96 dots
// per inch, which Qt scales to the screen. Callable from any thread once the
// application object exists.
class QtTextMetrics final : public TextMetrics {
public:
    explicit QtTextMetrics(int dpi);

    FontMetrics Metrics(const LOGFONT& font) override;
    SIZE TextExtent(const LOGFONT& font, std::string_view text) override;

private:
    const int m_dpi;
};

}  // namespace plat
