// The figure hook: no capability of the model draws figures yet.
#include "model_figures/model_figures.h"

namespace model_figures {

json::Value native_figures(engine::SolveContext& ctx) {
    (void)ctx;
    return json::Value::array();
}

}  // namespace model_figures
