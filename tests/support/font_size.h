#pragma once
// The application font at a chosen size, in points or in pixels, with the layout scale that
// follows it, for one scope: both are put back when it ends, however the test ends.
#include "shell/layout_font.h"

#include <QApplication>
#include <QFont>
#include <ostream>
#include <string>

// A font size as a desktop gives it: in points, or in pixels (then the font's point size is -1).
struct FontChoice {
    double size = 9;
    bool pixels = false;
    std::string Name() const {
        const auto whole = static_cast<long long>(size);
        return (whole == size ? std::to_string(whole) : std::to_string(size)) + (pixels ? "px" : "pt");
    }
};
inline void PrintTo(const FontChoice& c, std::ostream* os) { *os << c.Name(); }

class FontSize {
public:
    explicit FontSize(double points) : FontSize(FontChoice{points, false}) {}
    explicit FontSize(FontChoice choice) : saved_(QApplication::font()) {
        QFont f = saved_;
        if (choice.pixels)
            f.setPixelSize(static_cast<int>(choice.size));
        else
            f.setPointSizeF(choice.size);
        QApplication::setFont(f);
        FollowApplicationFont();
    }
    ~FontSize() {
        QApplication::setFont(saved_);
        FollowApplicationFont();
    }
    FontSize(const FontSize&) = delete;
    FontSize& operator=(const FontSize&) = delete;

private:
    QFont saved_;
};
