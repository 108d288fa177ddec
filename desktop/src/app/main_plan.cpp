// `--do ... --plan`: the command reader's plan of a sentence, printed.
#include "app/main_plan.h"

#include <iostream>

#include "automation/action_text.h"
#include "automation/step_forms.h"
#include "bridge/data.h"
#include "intent/intent.h"
#include "intent/intent_context.h"
#include "platform/version.h"

namespace vmain {

namespace {

// The window as it opens: the model's home page, or the capability or model
// that --open names; the theme that --theme names (dark otherwise).
intent::ScreenContext opening_screen(const Args& args) {
    intent::ScreenContext c;
    c.view = "home";
    c.model = std::string(data::kCatalogModelId);
    c.version = std::string(version::kText);
    c.dark = option_value(args, "--theme").value_or("dark") != "light";
    // When the catalogue has no entry for this model the path stays empty at this point; the view,
    // model, version and theme set above still hold.
    if (const data::IndexModel* m = data::catalog_model(data::kCatalogModelId))
        c.path.push_back(m->display);
    if (auto open = option_value(args, "--open")) {
        if (auto parts = intent::split_model_path(*open)) {
            intent::load_capability_context(c, parts->first, parts->second);
            // Set after the load, so that this value stands whatever the call above put in the
            // context.
            c.screen_changed = false;
            // Reads the name from the context itself, so it has to follow the load.
            c.path.push_back(c.capability_name);
        } else {
            c.view = "model";
            c.model = *open;
        }
    }
    return c;
}

}  // namespace

PlanOutput plan_output(const Args& args) {
    PlanOutput out;
    // Without "--do" an empty sentence goes to the reader, and its answer decides between a plan
    // and a message.
    std::string sentence = option_value(args, "--do").value_or("");
    intent::CommandResult plan = intent::read_command_in(sentence, opening_screen(args));
    if (!plan.ok()) {
        out.err = plan.error() + "\n";
        out.status = 1;
        return out;
    }
    for (const step::Step& a : plan.value().actions) out.out += action::action_to_text(a) + "\n";
    if (plan.value().say) {
        std::string say = *plan.value().say;
        std::size_t start = 0;
        // The test is <= so that an empty text still gives one "# " line. "a\nb" becomes "# a" and
        // "# b"; "a\n" becomes "# a" and a bare "# ", because start then equals the size and find
        // returns npos.
        while (start <= say.size()) {
            std::size_t end = say.find('\n', start);
            out.out +=
                "# " +
                say.substr(start, end == std::string::npos ? std::string::npos : end - start) +
                "\n";
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    return out;
}

int print_plan(const Args& args) {
    PlanOutput p = plan_output(args);
    // At most one of the two texts is filled, since plan_output returns early with its message
    // before it writes any step.
    std::cout << p.out << std::flush;
    std::cerr << p.err << std::flush;
    return p.status;
}

}  // namespace vmain
