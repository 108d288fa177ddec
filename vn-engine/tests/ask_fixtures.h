// Fixture packs of the question reader's tests: procedures and relations
// built in code over a few kinds with dimensions, and an engine whose
// procedures all answer through a fake dispatcher.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ask_phrase_words.h"
#include "capability/engine.h"
#include "capability/pack.h"
#include "search/ask_index.h"
#include "search/ask_tokens.h"

namespace ask_fixtures {

// Exponents of kg, m, s, A, K, mol, cd, angle.
inline pack::KindSpec kind(std::string name, std::array<std::int64_t, 8> e, std::string unit) {
    // The array parameter fills missing exponents with zero, so {0, 1} means metre to the first
    // power and every other base at zero. Each integer is stored with 1 as its second member, so a
    // kind built here has whole exponents.
    pack::KindSpec k;
    k.name = std::move(name);
    k.unit = std::move(unit);
    for (std::size_t i = 0; i < 8; ++i) k.dim.e[i] = units::Exponent{e[i], 1};
    return k;
}

// number, length, time, speed, resistance, voltage, current.
inline void add_kinds(pack::Pack& p) {
    // The exponents have to agree with each other as physics does: voltage is resistance times
    // current, so its ampere exponent is -2 + 1 = -1 while kg, m and s stay the same. emplace
    // leaves a kind alone that the pack already holds under that name.
    for (pack::KindSpec k :
         {kind("number", {}, "1"), kind("length", {0, 1}, "m"), kind("time", {0, 0, 1}, "s"),
          kind("speed", {0, 1, -1}, "m/s"), kind("resistance", {1, 2, -3, -2}, "ohm"),
          kind("voltage", {1, 2, -3, -1}, "V"), kind("current", {0, 0, 0, 1}, "A")})
        p.kinds.emplace(k.name, k);
}

// With the defaults an input is a required number. The kind is the second argument and the meaning
// the third; all are plain strings, so swapped arguments still compile.
inline pack::InputSpec input(std::string symbol, std::string kind, std::string meaning,
                             std::string type = "number", bool required = true,
                             std::vector<std::string> choices = {}) {
    pack::InputSpec in;
    in.symbol = std::move(symbol);
    in.kind = std::move(kind);
    in.meaning = std::move(meaning);
    in.type = std::move(type);
    in.required = required;
    in.choices = std::move(choices);
    return in;
}

// The order differs from input(): here the meaning comes before the kind, because the kind has a
// default. Passing them in input()'s order compiles and puts the meaning into the kind.
inline pack::OutputSpec output(std::string symbol, std::string meaning,
                               std::string kind = "number") {
    pack::OutputSpec out;
    out.symbol = std::move(symbol);
    out.kind = std::move(kind);
    out.meaning = std::move(meaning);
    return out;
}

// The order of the outputs matters, since the first one becomes the primary output, the one that
// the dispatcher of make_engine answers. No formula is set here; the answer comes from that
// dispatcher alone.
inline pack::Procedure procedure(std::string key, std::string name,
                                 std::vector<pack::InputSpec> inputs,
                                 std::vector<pack::OutputSpec> outputs, std::string topic = "") {
    pack::Procedure p;
    p.key = std::move(key);
    p.name = std::move(name);
    p.inputs = std::move(inputs);
    p.outputs = std::move(outputs);
    // This reads p.outputs, not the parameter, which was moved from in the line above. The test
    // for empty is needed because front() on an empty vector is undefined; a procedure without
    // outputs gets an empty primary name.
    p.primary = p.outputs.empty() ? std::string() : p.outputs.front().symbol;
    p.topic = std::move(topic);
    p.native = true;
    return p;
}

// The stability function of one-step methods, as the built-in model has it.
inline pack::Procedure amplification_factor() {
    // R stands first among the outputs and so becomes the primary one. Under make_engine this
    // procedure answers R = 2.5 whatever method, lam and h are given, so tests can't check the
    // mathematics through it.
    pack::Procedure p = procedure(
        "amplification_factor", "Stability function (amplification factor) of a one-step method",
        {input("method", "number", "one-step method", "choice", true,
               {"euler", "heun", "midpoint", "rk4", "backward euler", "trapezoidal"}),
         input("lam", "number", "lambda (real)"), input("h", "number", "step size (> 0)")},
        {output("R", "amplification factor R(h lambda)"), output("abs_R", "magnitude |R|"),
         output("stable", "|R| <= 1", "boolean"), output("z", "z = h lambda")},
        "numerical methods / stability");
    // procedure() has no parameter for keywords, so they are set afterwards.
    p.keywords = {"amplification factor"};
    return p;
}

// Declarations of the phrase word classes alone, as the model's reading table
// declares them.
inline const ask::Declarations& phrase_declarations() {
    // Built once on the first call and kept on the heap without being deleted, so the returned
    // reference stays valid until the process ends, even while other static objects are destroyed.
    // The macro is pasted between string literals and has to expand to members of the "words"
    // object.
    static const ask::Declarations* d = new ask::Declarations(
        ask::read_declarations(json::parse("{\"words\": {" VN_PHRASE_WORD_CLASSES "}}").value()));
    return *d;
}

// An engine over the procedures (and relations) with the fixture kinds; every
// procedure answers {primary: 2.5} with a zero residual.
inline engine::Engine make_engine(std::vector<pack::Procedure> procedures,
                                  std::vector<pack::Relation> relations = {}) {
    // Everything is set on a local engine that is then returned by value, so each call gives an
    // independent one and a test may change its copy freely.
    engine::Engine e;
    e.pack.model = "fixture";
    add_kinds(e.pack);
    e.pack.procedures = std::move(procedures);
    e.pack.relations = std::move(relations);
    // The words of negation and of phrases are English the model's reading
    // table declares.
    constexpr const char* kReading =
        R"({"words": {"negation": ["no", "not", "without", "clockwise"],)" VN_PHRASE_WORD_CLASSES
        "}}";
    // The raw literal stops after the comma behind the negation list, so the macro's text
    // continues the same "words" object, and the last literal closes both objects. Dropping that
    // comma would make the JSON invalid.
    e.reading = json::parse(kReading).value();
    // The lambda holds its own copy of the procedures, because a reference to the local e would
    // dangle once the engine is returned. The copy is taken after the move into e.pack above;
    // taken from the parameter it would come from a moved-from vector. Procedures added to the
    // pack later are unknown to this dispatcher.
    e.native_solve = [procs = e.pack.procedures](std::string_view key, const engine::InputTable&) {
        engine::NativeSolveResult r;
        r.kind = engine::NativeSolveResult::Kind::Outputs;
        // The loop doesn't stop at the first match, so keys should be unique: two procedures with
        // one key would give two outputs. An unknown key gives the Outputs kind with an empty
        // list, not a failure.
        for (const pack::Procedure& p : procs)
            if (p.key == key) r.outputs.push_back({p.primary, json::Value::number(2.5)});
        return r;
    };
    return e;
}

// Formula capabilities with labels and wording tables: uniform motion
// (d = v t), a launch ("how high", from rest implied), Ohm's law that
// requires a steady state and is excluded on a slope.
inline constexpr const char* kFormulaPack = R"PACK({
  "model": "formulas",
  "kinds": {
    "number": {"dim": ["0","0","0","0","0","0","0","0"], "unit": "1"},
    "length": {"dim": ["0","1"], "unit": "m"},
    "time": {"dim": ["0","0","1"], "unit": "s"},
    "speed": {"dim": ["0","1","-1"], "unit": "m/s"},
    "angular_velocity": {"dim": ["0","0","-1","0","0","0","0","1"], "unit": "rad/s"},
    "voltage": {"dim": ["1","2","-3","-1"], "unit": "V"},
    "current": {"dim": ["0","0","0","1"], "unit": "A"},
    "resistance": {"dim": ["1","2","-3","-2"], "unit": "ohm"}
  },
  "labels": {"distance": ["length", "plain"], "how far": ["length", "plain"],
             "travel time": ["time", "plain"], "time": ["time", "plain"],
             "speed": ["speed", "plain"], "initial speed": ["speed", "initial"],
             "final speed": ["speed", "final"], "height": ["length", "plain"],
             "how high": ["length", "plain"], "voltage": ["voltage", "plain"],
             "spin": ["angular_velocity", "plain"], "bad": ["length"]},
  "terms": {
    "unsupported": ["per square unit"], "sign": ["upward"], "refine": [],
    "context": [{"phrase": "steady state", "tag": "steady_state"},
                {"phrase": "on a slope", "tag": "sloped"}],
    "kind_tags": {"current": "carrying"},
    "role_default_tags": [],
    "implied": [{"phrase": "from rest", "kind": "speed", "role": "initial", "value": 0, "unit": "m/s"}]
  },
  "relations": [
    {"key": "uniform_motion", "name": "Distance at constant speed", "equation": "d = v t", "lhs": "d",
     "symbols": {"d": {"kind": "length", "desc": "distance travelled"},
                 "v": {"kind": "speed", "desc": "constant speed"},
                 "t": {"kind": "time", "desc": "travel time"}},
     "order": ["d", "v", "t"], "dimensions_consistent": true,
     "family": "kinematics", "examples": ["How far does a car travel at 20 m/s in 10 s?"],
     "forms": {"d": [{"form": {"*": [{"s": "v"}, {"s": "t"}]}, "terms": [], "bounded_terms": []}],
               "v": [{"form": {"*": [{"s": "d"}, {"^": [{"s": "t"}, {"n": -1}]}]}, "terms": [], "bounded_terms": []}],
               "t": [{"form": {"*": [{"s": "d"}, {"^": [{"s": "v"}, {"n": -1}]}]}, "terms": [], "bounded_terms": []}]},
     "residual_terms": [{"s": "d"}, {"*": [{"n": -1}, {"s": "v"}, {"s": "t"}]}], "residual_bounded": []},
    {"key": "launch", "name": "Launch speed change", "equation": "v = v0 + w t", "lhs": "v",
     "symbols": {"v": {"kind": "speed", "role": "final", "desc": "final speed"},
                 "v0": {"kind": "speed", "role": "initial", "desc": "initial speed"},
                 "t": {"kind": "time", "desc": "elapsed time",
                       "default": {"value": 1, "unit": "s", "unless": ["sloped"]}}},
     "order": ["v", "v0", "t"], "dimensions_consistent": false,
     "forms": {"v": [{"form": {"+": [{"s": "v0"}, {"s": "t"}]}, "terms": [], "bounded_terms": []}]},
     "residual_terms": [], "residual_bounded": []},
    {"key": "ohms_law", "name": "Ohm's law", "equation": "V = I R", "lhs": "V",
     "symbols": {"V": {"kind": "voltage", "desc": "voltage across the resistor"},
                 "I": {"kind": "current", "desc": "current"},
                 "R": {"kind": "resistance", "desc": "resistance"}},
     "order": ["V", "I", "R"], "dimensions_consistent": true,
     "requires": ["steady_state"], "excludes": ["sloped"],
     "forms": {"V": [{"form": {"*": [{"s": "I"}, {"s": "R"}]}, "terms": [], "bounded_terms": []}]},
     "residual_terms": [{"s": "V"}, {"*": [{"n": -1}, {"s": "I"}, {"s": "R"}]}], "residual_bounded": []}
  ]})PACK";

// An engine over the formula pack.
inline engine::Engine formula_engine() {
    // A pack that can't be read raises nothing here: the engine keeps its default pack, and a test
    // would then see none of the formulas. When relations seem to be missing, check first that the
    // JSON above still reads.
    auto p = pack::read_pack(kFormulaPack);
    engine::Engine e;
    if (p.ok()) e.pack = std::move(p).value();
    // The words of phrases are English the model's reading table declares.
    e.reading = json::parse("{\"words\": {" VN_PHRASE_WORD_CLASSES "}}").value();
    // Unlike make_engine, this sets no native_solve and declares no negation words. Answers have
    // to come from the relations' own forms, such as d = v t, where 20 m/s for 10 s gives 200 m.
    return e;
}

}  // namespace ask_fixtures
