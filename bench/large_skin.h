// A main-window-sized skin of about 1,500 controls: a title bar and six pages of setting
// rows in a tab layout. `firstPage` is markup placed at the top of the first page.
#pragma once

#include <cstdio>
#include <string>

namespace bench {

// Builds the markup as one string: a fixed head with the default font, Button defaults and title
// bar, then six scrollable pages of 31 rows, then the closing tags.
inline std::string LargeSkin(const std::string& firstPage = {}) {
    std::string s = "<Window size=\"1310,749\"><Font id=\"0\" name=\"Tahoma\" size=\"12\" default=\"true\"/>"
                    "<Default class=\"Button\" height=\"28\" bkcolor=\"#262A33\" borderround=\"6\"/>"
                    "<VerticalLayout><HorizontalLayout height=\"44\"><Label text=\"Title\"/><Button name=\"closebtn\" width=\"46\"/></HorizontalLayout>"
                    "<TabLayout name=\"tab_switch\">";
    // Counts the page controls: 8 per row and 1 per page, so 6 × (31 × 8 + 1) = 1,494; the 6 added
    // in the print are for the head, giving 1,500.
    int n = 0;
    for (int page = 0; page < 6; ++page) {
        s += "<VerticalLayout name=\"page_" + std::to_string(page) + "\" vscrollbar=\"true\">";
        // firstPage goes only at the top of page 0, before its rows, and its controls are not
        // counted in n.
        if (page == 0) s += firstPage;
        for (int row = 0; row < 31; ++row) {
            s += "<HorizontalLayout height=\"32\" childpadding=\"4\">";
            s += "<Label text=\"Row " + std::to_string(row) + "\" width=\"120\"/>";
            s += "<Slider name=\"s_" + std::to_string(page) + "_" + std::to_string(row) + "\" min=\"0\" max=\"100\" value=\"40\"/>";
            s += "<Edit width=\"80\" text=\"1600\" numberonly=\"true\"/>";
            // One option group per page, so each page's 31 "On" options form their own group.
            s += "<Option group=\"g" + std::to_string(page) + "\" text=\"On\" width=\"60\"/>";
            s += "<Button text=\"Set\" width=\"60\"/><CheckBox width=\"40\"/><Label text=\"x\" width=\"20\"/>";
            s += "</HorizontalLayout>";
            n += 8;
        }
        s += "</VerticalLayout>";
        ++n;
    }
    s += "</TabLayout></VerticalLayout></Window>";
    // Count and size go to stderr, so stdout carries only the benchmark's result line.
    std::fprintf(stderr, "skin: %d controls, %zu bytes\n", n + 6, s.size());
    return s;
}

} // namespace bench
