// The dispatcher's key table.
#include "procedures/procedures_table.h"

#include "procedures/procedures_dynamical.h"
#include "procedures/procedures_first_order.h"
#include "procedures/procedures_keys.h"
#include "procedures/procedures_laplace.h"
#include "procedures/procedures_linear_systems.h"
#include "procedures/procedures_numerical_methods.h"
#include "procedures/procedures_pde.h"
#include "procedures/procedures_second_order.h"
#include "support/procedures_kit.h"

namespace procedures {
namespace {

// One row per capability, made from the capability list; each key's compute
// is the procedure of the same name.
#define VN_CAPABILITY(key, inputs, runner) ProcedureRow{keys::key, inputs, positional<key>, runner},
constexpr ProcedureRow kRows[] = {
#include "procedures/procedures_capabilities.inc"
};

}  // namespace

std::span<const ProcedureRow> procedure_table() { return kRows; }

const ProcedureRow* find_row(std::span<const ProcedureRow> table, std::string_view key) {
    // Exact bytes: the length is compared first, so most rows cost one test.
    for (const ProcedureRow& row : table) {
        if (row.key.size() == key.size() && row.key == key) return &row;
    }
    return nullptr;
}

}  // namespace procedures
