// The first click after the window appears, sent through the X server
// (XTEST) by the "person" of window_person.h.
//
// - FirstClick.OpensItsCapabilityInEveryFreshStart: VELNOR_FIRST_CLICK_STARTS
//   (20) windows started one after another; in each, as soon as the first
//   frame is on the screen, the pointer goes to a capability link of the home
//   page as that frame drew it (the lowest ones by the Ask panel included)
//   and the button is pressed and released there,
//   all sent at once (so that the move, the press and the release reach the
//   window within one frame). Every such click opens its capability.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "base/json.h"
#include "need_display.h"
#include "window_person.h"

namespace {
namespace VN_FILE_ID {

using namespace std::chrono_literals;
using json::Value;
using window_person::Person;

int starts_asked() {
    const char* v = std::getenv("VELNOR_FIRST_CLICK_STARTS");
    const int n = v && *v ? std::atoi(v) : 0;
    return n > 0 ? n : 20;
}

// Waits for the first frame to be on the screen; the capability links that
// frame drew (in points), in name order. A failure when no frame came.
std::vector<std::pair<std::string, app::Rect>> first_links(Person& p) {
    window_person::Published& pub = p.published();
    std::unique_lock<std::mutex> hold(pub.lock);
    if (!pub.changed.wait_for(hold, window_person::kNoFrame,
                              [&] { return pub.first_frame_drawn; })) {
        hold.unlock();
        p.fail("the first frame was not drawn within 120 s");
        return {};
    }
    // Every link the frame drew, the lowest ones by the Ask panel included:
    // the first frame on the screen shows the panels at their settled size.
    std::vector<std::pair<std::string, app::Rect>> out;
    for (const auto& [name, r] : pub.first_regions)
        if (name.starts_with("capability:")) out.emplace_back(name.substr(11), r);
    return out;
}

TEST(FirstClick, OpensItsCapabilityInEveryFreshStart) {
    NEED_DISPLAY();
    const int starts = starts_asked();
    int opened = 0;
    for (int i = 0; i < starts; ++i) {
        SCOPED_TRACE("start " + std::to_string(i + 1));
        window_person::WindowRun run;
        run.hand_rests = false;
        run.picture = "first_click_failure";
        std::string key;
        const window_person::Outcome o = window_person::use_window(run, [&](Person& p) {
            const auto links = first_links(p);
            if (links.empty()) return p.fail("the first frame drew no capability link");
            // A different link in each start.
            const auto& [chosen, r] = links[static_cast<std::size_t>(i) % links.size()];
            key = chosen;
            p.driver().click(static_cast<int>((r.x0 + r.x1) / 2),
                             static_cast<int>((r.y0 + r.y1) / 2));
            const std::string open = "differential_equations/" + key;
            // Where the link stands once the window settled, to tell a click
            // aimed at a place that moved from one that was lost.
            const auto settled = window_person::rect(p.look(), "capability:" + key);
            const auto text = [](double x0, double y0, double x1, double y1) {
                return std::to_string(x0) + "," + std::to_string(y0) + " to " + std::to_string(x1) +
                       "," + std::to_string(y1);
            };
            if (p.wait_for(
                    [&](const Value& s) {
                        return window_person::str(s.get("capability").get("open")) == open;
                    },
                    "the first click to open " + key + " (at " + text(r.x0, r.y0, r.x1, r.y1) +
                        " in the first frame, " +
                        (settled ? text(settled->x, settled->y, settled->x + settled->w,
                                        settled->y + settled->h)
                                 : std::string("not on screen")) +
                        " when the click was taken)",
                    60s))
                ++opened;
            p.wait_idle("after the first click");
        });
        ASSERT_TRUE(o.started) << o.error;
        EXPECT_TRUE(o.error.empty()) << o.error;
        for (const std::string& e : o.errors) ADD_FAILURE() << key << ": " << e;
    }
    EXPECT_EQ(opened, starts);
}

}  // namespace VN_FILE_ID
}  // namespace
