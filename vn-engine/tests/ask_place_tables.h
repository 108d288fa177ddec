// Reading tables of the stand-in capabilities of the value placement tests:
// the roles, equations and cue words a model declares for the question
// reader, shaped as a differential-equations model declares them.
#pragma once

#include "ask_phrase_words.h"

namespace ask_place_tables {

// Plain-number capabilities: an age from a fraction left, a cooling constant,
// a second-order problem, a one-step method, a stability test, a threshold,
// a step limit and the eigenvalues of a string.
// The head both tables share: the quantities, links, spellings, points,
// conditions and roles common to every stand-in.
#define VN_PLACE_TABLE_HEAD                                                                             \
    R"J({)J"                                                                                            \
    R"J("model":"fixture",)J"                                                                           \
    R"J("quantities":{)J"                                                                               \
    R"J("number":{"dim":[0,0,0,0,0,0,0,0]},)J"                                                          \
    R"J("count":{"dim":[0,0,0,0,0,0,0,0],"whole":true},)J"                                              \
    R"J("fraction":{"dim":[0,0,0,0,0,0,0,0],"percent":true},)J"                                         \
    R"J("time":{"dim":[0,0,1,0,0,0,0,0]},)J"                                                            \
    R"J("rate":{"dim":[0,0,-1,0,0,0,0,0],"percent":true},)J"                                            \
    R"J("temperature":{"dim":[0,0,0,0,1,0,0,0]},)J"                                                     \
    R"J("mass":{"sign":"positive","dim":[1,0,0,0,0,0,0,0]},)J"                                          \
    R"J("length":{"dim":[0,1,0,0,0,0,0,0]},)J"                                                          \
    R"J("velocity":{"dim":[0,1,-1,0,0,0,0,0]},)J"                                                       \
    R"J("acceleration":{"dim":[0,1,-2,0,0,0,0,0]},)J"                                                   \
    R"J("volume":{"dim":[0,3,0,0,0,0,0,0]},)J"                                                          \
    R"J("flow":{"dim":[0,3,-1,0,0,0,0,0]},)J"                                                           \
    R"J("concentration":{"dim":[1,-3,0,0,0,0,0,0]},)J"                                                  \
    R"J("linear_drag":{"sign":"positive","dim":[1,0,-1,0,0,0,0,0]},)J"                                  \
    R"J("quadratic_drag":{"sign":"positive","dim":[1,-1,0,0,0,0,0,0]},)J"                               \
    R"J("stiffness":{"dim":[1,0,-2,0,0,0,0,0]},)J"                                                      \
    R"J("force":{"dim":[1,1,-2,0,0,0,0,0]},)J"                                                          \
    R"J("diffusivity":{"sign":"positive","dim":[0,2,-1,0,0,0,0,0]},)J"                                  \
    R"J("expression":{"dim":[0,0,0,0,0,0,0,0]},)J"                                                      \
    R"J("list":{"dim":[0,0,0,0,0,0,0,0]},)J"                                                            \
    R"J("matrix":{"dim":[0,0,0,0,0,0,0,0]},)J"                                                          \
    R"J("choice":{"dim":[0,0,0,0,0,0,0,0]})J"                                                           \
    R"J(},)J"                                                                                           \
    R"J("asking":[{"phrase":"how long","asks":["time","period"]}],)J"                                   \
    R"J("decrease":["decay","decays","decaying","decayed","decrease","decreases","decreasing","decli)J" \
    R"J(ne","declines","declining","lose","loses","losing","shrink","shrinks","shrinking","depreciat)J" \
    R"J(e","depreciates","depreciating","eliminated","elimination","dies","dying","falls","drops"],)J"  \
    R"J("words":{)J" VN_PHRASE_WORD_CLASSES                                                             \
    R"J(,"per":["per","each","every"],"article":["a","an"],"determiner":["the","its",)J"                \
    R"J("their","these","those","all"],"percent":["percent","per cent"]},)J"                            \
    R"J("links":{)J"                                                                                    \
    R"J("doubling":{"phrases":["doubles every {}","doubles in {}","double every {}","doubling every )J" \
    R"J({}","doubling time of {}","doubling time {}","doubles each {}"],"value":"log(2)/x"},)J"         \
    R"J("tripling":{"phrases":["triples every {}","triples in {}","triple every {}","tripling every )J" \
    R"J({}","triples each {}"],"value":"log(3)/x"},)J"                                                  \
    R"J("quadrupling":{"phrases":["quadruples every {}","quadruples in {}"],"value":"log(4)/x"},)J"     \
    R"J("halving":{"phrases":["halves every {}","halves in {}","half-life of {}","half-life is {}",")J" \
    R"J(half-life {}","half life of {}","half life {}","halflife of {}","halflife {}"],"value":"-log)J" \
    R"J((2)/x"},)J"                                                                                     \
    R"J("complement":{"phrases":["lost {}","loses {}","has decayed {}","{} has decayed","{} decayed")J" \
    R"J(,"{} has disappeared","{} is gone","{} has been lost","lost about {}"],"value":"1 - x"},)J"     \
    R"J("duration":{"phrases":["infectious for {}","infected for {}","sick for {}","recover in {}",")J" \
    R"J(recover after {}","recovers in {}","recovers after {}","recovery takes {}","lasts {}"],"valu)J" \
    R"J(e":"1/x"})J"                                                                                    \
    R"J(},)J"                                                                                           \
    R"J("spellings":{)J"                                                                                \
    R"J("halflife":"half-life",)J"                                                                      \
    R"J("halflives":"half-lives",)J"                                                                    \
    R"J("half-live":"half-life",)J"                                                                     \
    R"J("runge-kutte":"runge-kutta",)J"                                                                 \
    R"J("rungekutta":"runge-kutta",)J"                                                                  \
    R"J("runge-kuta":"runge-kutta",)J"                                                                  \
    R"J("eigen value":"eigenvalue",)J"                                                                  \
    R"J("eigen values":"eigenvalues",)J"                                                                \
    R"J("eigen-value":"eigenvalue",)J"                                                                  \
    R"J("continously":"continuously",)J"                                                                \
    R"J("continuosly":"continuously",)J"                                                                \
    R"J("contineously":"continuously",)J"                                                               \
    R"J("populaton":"population",)J"                                                                    \
    R"J("poplation":"population",)J"                                                                    \
    R"J("exponental":"exponential",)J"                                                                  \
    R"J("expotential":"exponential",)J"                                                                 \
    R"J("logisitic":"logistic",)J"                                                                      \
    R"J("logistc":"logistic",)J"                                                                        \
    R"J("temprature":"temperature",)J"                                                                  \
    R"J("tempreature":"temperature",)J"                                                                 \
    R"J("ambiant":"ambient",)J"                                                                         \
    R"J("equilibirum":"equilibrium",)J"                                                                 \
    R"J("equilbrium":"equilibrium",)J"                                                                  \
    R"J("laplase":"laplace",)J"                                                                         \
    R"J("lapace":"laplace",)J"                                                                          \
    R"J("oscilator":"oscillator",)J"                                                                    \
    R"J("resonnance":"resonance",)J"                                                                    \
    R"J("bernouli":"bernoulli",)J"                                                                      \
    R"J("bernouilli":"bernoulli",)J"                                                                    \
    R"J("torricelli's":"torricelli",)J"                                                                 \
    R"J("newtons":"newton",)J"                                                                          \
    R"J("newton's":"newton",)J"                                                                         \
    R"J("eulers":"euler",)J"                                                                            \
    R"J("euler's":"euler",)J"                                                                           \
    R"J("heuns":"heun",)J"                                                                              \
    R"J("heun's":"heun",)J"                                                                             \
    R"J("d'alembert's":"d'alembert",)J"                                                                 \
    R"J("dalembert":"d'alembert",)J"                                                                    \
    R"J("lotka volterra":"lotka-volterra",)J"                                                           \
    R"J("predator-prey":"predator prey",)J"                                                             \
    R"J("crank nicolson":"crank-nicolson",)J"                                                           \
    R"J("crank-nicholson":"crank-nicolson",)J"                                                          \
    R"J("cauchy euler":"cauchy-euler",)J"                                                               \
    R"J("euler cauchy":"cauchy-euler",)J"                                                               \
    R"J("euler-cauchy":"cauchy-euler",)J"                                                               \
    R"J("sturm liouville":"sturm-liouville",)J"                                                         \
    R"J("routh hurwitz":"routh-hurwitz",)J"                                                             \
    R"J("temp":"temperature",)J"                                                                        \
    R"J("temps":"temperatures",)J"                                                                      \
    R"J("\u03c3":"sigma",)J"                                                                            \
    R"J("\u03c1":"rho",)J"                                                                              \
    R"J("\u03b2":"beta",)J"                                                                             \
    R"J("\u03b3":"gamma",)J"                                                                            \
    R"J("\u03b1":"alpha",)J"                                                                            \
    R"J("\u03bb":"lambda",)J"                                                                           \
    R"J("\u03c9":"omega")J"                                                                             \
    R"J(},)J"                                                                                           \
    R"J("points":{"middle":{"phrases":["middle","midpoint","center","centre","halfway","mid-point"],)J" \
    R"J("fraction":0.5}},)J"                                                                            \
    R"J("conditions":[{"shape":"{value} at t = {time}"},{"shape":"{value} when t = {time}"},{"shape")J" \
    R"J(:"{value} at time {time}"},{"shape":"{value} at {time}"},{"shape":"{value} after {time}"},{")J" \
    R"J(shape":"{value} after t = {time}"},{"shape":"{value} {time} later"},{"shape":"after {time} i)J" \
    R"J(t is {value}"},{"shape":"after {time} there are {value}"},{"shape":"after {time} it has {val)J" \
    R"J(ue}"},{"shape":"{value} initially","time":0},{"shape":"initially {value}","time":0},{"shape")J" \
    R"J(:"{value} at first","time":0},{"shape":"{value} at the start","time":0}],)J"                    \
    R"J("roles":{)J"                                                                                    \
    R"J("ambient_temperature":{"quantity":"temperature","cues":["room","ambient","surrounding","surr)J" \
    R"J(oundings","air","environment","outside","outdoors","kitchen","office","fridge","refrigerator)J" \
    R"J(","freezer","bath","medium","kept at","placed in","put in","left in","set to","water bath",")J" \
    R"J(room temperature"]},)J"

// The head macro stops inside the open "roles" object, just after a comma, so this text must begin
// with another role and later close "roles", "capabilities" and the whole object. Adjacent raw
// literals join with nothing between them, and many pieces break in mid-word ("rema" + "ins"), so
// an edit must keep both halves in step. Each "role" a capability names needs an entry in "roles";
// ambient_temperature, which cooling uses, comes from the head. Dating's "p" takes the head's
// "complement" link, 1 - x, so a lost fraction of 0.3 stands for 0.7 remaining. "initially at
// rest" implies 0 for both initial_displacement and initial_slope.
inline constexpr const char* kWritten = VN_PLACE_TABLE_HEAD
    R"J("coefficient":{"quantity":"number","cues":[]},)J"
    R"J("cooling_constant":{"sign":"positive","quantity":"rate","cues":["cooling constant","constant)J"
    R"J(","k","cooling rate","rate constant","rate"]},)J"
    R"J("eigen_index":{"sign":"positive","quantity":"count","cues":["eigenvalue","eigenvalues","mode)J"
    R"J(","index","n"]},)J"
    R"J("elapsed_time":{"quantity":"time","cues":["after {}","later","elapsed","time","for {}","in {})J"
    R"J(","at {}","t","until {}","within {}","how much after"]},)J"
    R"J("expression":{"quantity":"expression","cues":[]},)J"
    R"J("fraction_remaining":{"quantity":"fraction","links":["complement"],"cues":["remaining","rema)J"
    R"J(ins","left","retains","keeps","contains","still","has","only has","of its original","of the )J"
    R"J(original","remain"]},)J"
    R"J("half_life":{"sign":"positive","quantity":"time","cues":["half-life","half life","halflife",)J"
    R"J("half-lives"]},)J"
    R"J("initial_displacement":{"quantity":["number","length"],"cues":["initial value","initial disp)J"
    R"J(lacement","initially","y0"],"implied":[{"phrases":["at equilibrium","from equilibrium","equi)J"
    R"J(librium position","initially at rest","at rest"],"value":0}]},)J"
    R"J("initial_slope":{"quantity":["number","velocity"],"cues":["slope","derivative","initial velo)J"
    R"J(city","initial slope","v0"],"implied":[{"phrases":["from rest","at rest","starts from rest",)J"
    R"J("initially at rest"],"value":0}]},)J"
    R"J("initial_temperature":{"quantity":"temperature","cues":["initially","initial","starts","star)J"
    R"J(t","started","starting","from","out of","taken out","comes out","removed from","poured","boi)J"
    R"J(ling","at first","is at","hot","heated","at"]},)J"
    R"J("initial_time":{"quantity":"number","cues":["initial time","start time","starting at","t0",")J"
    R"J(starts at"]},)J"
    R"J("initial_value":{"quantity":"number","cues":["initial","initially","start","starts","startin)J"
    R"J(g","y0","at first"]},)J"
    R"J("interval_length":{"sign":"positive","quantity":"length","cues":["length","long","interval",)J"
    R"J("rod","string","l"]},)J"
    R"J("lambda":{"quantity":"number","cues":["lambda","eigenvalue","lam"]},)J"
    R"J("measured_temperature":{"quantity":"temperature","cues":["to","later","after","drops to","dr)J"
    R"J(opped to","cooled to","cools to","measured","reads","is now","falls to","fell to","has coole)J"
    R"J(d","went down to"]},)J"
    R"J("measurement_time":{"sign":"positive","quantity":"time","cues":["after","later","in","within)J"
    R"J(","time","minutes later","measured after"]},)J"
    R"J("parameter":{"quantity":"number","cues":[]},)J"
    R"J("polynomial":{"quantity":"list","cues":["coefficients","polynomial"]},)J"
    R"J("step_count":{"sign":"positive","quantity":"count","cues":["{} steps","{} iterations","{} it)J"
    R"J(erates","n","{} times","number of steps"]},)J"
    R"J("step_size":{"sign":"positive","quantity":["number","time"],"cues":["step size","step {}","s)J"
    R"J(tep of {}","h","stepsize","with a step","increment","steps of {}","step length","{} step siz)J"
    R"J(e"]})J"
    R"J(},)J"
    R"J("capabilities":{)J"
    R"J("dating":{"cues":["radiocarbon","carbon dating","carbon-14","c-14","c14","carbon 14","radiom)J"
    R"J(etric","dating","how old","age","uranium","isotope","artifact","fossil","sample"],"inputs":{)J"
    R"J("T":{"role":"half_life"},"p":{"role":"fraction_remaining"}},"computes":{"t":{"role":"elapsed)J"
    R"J(_time"}}},)J"
    R"J("cooling":{"vars":"T(t)","equations":[["T' = -k*(T - Ta)"]],"given":[{"given":["T(0) = T0"]})J"
    R"J(,{"given":["T(t1) = T1"]}],"free":["k"],"cues":["newton","cooling","cools","cooled","cooling)J"
    R"J( constant","find k","coffee","soup","tea","room"],"inputs":{"T0":{"role":"initial_temperatur)J"
    R"J(e"},"Ta":{"role":"ambient_temperature"},"T1":{"role":"measured_temperature"},"t1":{"role":"m)J"
    R"J(easurement_time"}},"computes":{"k":{"role":"cooling_constant"}}},)J"
    R"J("ode2":{"vars":"y(t)","equations":[["a*y'' + b*y' + c*y = 0"]],"given":[{"given":["y(0) = y0)J"
    R"J("]},{"given":["y'(0) = v0"]}],"asks":["y(t)"],"cues":["initial value problem","ivp","homogen)J"
    R"J(eous"],"inputs":{"a":{"role":"coefficient"},"b":{"role":"coefficient"},"c":{"role":"coeffici)J"
    R"J(ent"},"y0":{"role":"initial_displacement"},"v0":{"role":"initial_slope"},"t":{"role":"elapse)J"
    R"J(d_time"}}},)J"
    R"J("stepper":{"vars":"y(t)","equations":[["y' = {f}"]],"given":[{"given":["y(t0) = y0"]}],"asks)J"
    R"J(":["y(t0 + n*h)"],"cues":["euler","euler's method","forward euler","euler method"],"inputs":)J"
    R"J({"f":{"role":"expression","of":"t, y"},"t0":{"role":"initial_time"},"y0":{"role":"initial_va)J"
    R"J(lue"},"h":{"role":"step_size"},"n":{"role":"step_count"}}},)J"
    R"J("routh":{"cues":["routh","hurwitz","routh-hurwitz","routh array","characteristic polynomial")J"
    R"J(,"right half-plane","rhp","stable","polynomial"],"inputs":{"coeffs":{"role":"polynomial","of)J"
    R"J(":"s","order":"descending"}}},)J"
    R"J("hopf":{"vars":"x(t), y(t), z(t)","equations":[["x' = sigma*(y - x)","y' = x*(rho - z) - y",)J"
    R"J("z' = x*y - beta*z"]],"free":["rho"],"cues":["lorenz","hopf","threshold","lose stability","l)J"
    R"J(oses stability","critical rho","equilibria","c+","c-"],"inputs":{"sigma":{"role":"parameter")J"
    R"J(},"beta":{"role":"parameter"}}},)J"
    R"J("limit":{"vars":"y(t)","equations":[["y' = lam*y"]],"cues":["largest stable step","max step")J"
    R"J(,"maximum step","step limit","stable step","blow up","stability limit","largest step","bigge)J"
    R"J(st step","step size","maximum step size"],"inputs":{"lam":{"role":"lambda"}}},)J"
    R"J("eigen":{"vars":"y(x)","equations":[["y'' + lambda*y = 0"]],"free":["lambda"],"interval":"[0)J"
    R"J(, L]","cues":["eigenvalue","eigenvalues","sturm-liouville","dirichlet","neumann","eigenfunct)J"
    R"J(ion"],"inputs":{"L":{"role":"interval_length"},"n":{"role":"eigen_index"}}})J"
    R"J(})J"
    R"J(})J";

// Word problems: cooling, a mixing tank, logistic and exponential growth,
// a falling body with linear drag and an exponential through two points. A
// thermometer's reading is the starting temperature here.
inline constexpr const char* kWords = VN_PLACE_TABLE_HEAD
    R"J("carrying_capacity":{"sign":"positive","quantity":"count","cues":["carrying capacity","capac)J"
    R"J(ity","support","supports","can support","maximum","max","at most","hold","holds","limit","vi)J"
    R"J(llage","town","school","city","island","community","campus","college","k"]},)J"
    R"J("cooling_constant":{"sign":"positive","quantity":"rate","cues":["cooling constant","constant)J"
    R"J(","k","cooling rate","rate constant","rate"]},)J"
    R"J("elapsed_time":{"quantity":"time","cues":["after {}","later","elapsed","time","for {}","in {})J"
    R"J(","at {}","t","until {}","within {}","how much after"]},)J"
    R"J("first_time":{"quantity":"time","cues":["first","at","time","initially"]},)J"
    R"J("flow_rate":{"sign":"positive","quantity":"flow","cues":["flow","flows","runs","run","pumped)J"
    R"J(","enters","leaves","in at","out at","rate","drains"]},)J"
    R"J("gravity":{"sign":"positive","quantity":"acceleration","cues":["g","gravity","gravitational")J"
    R"J(,"take g"]},)J"
    R"J("growth_rate":{"quantity":"rate","sign":"decrease","links":["doubling","tripling","quadrupli)J"
    R"J(ng","halving"],"cues":["rate","growth rate","grows","growth","grow","growing","interest","co)J"
    R"J(mpounded","compounding","continuously","continuous","rate constant","increases","increasing")J"
    R"J(,"k","relative rate","decay rate","decay constant","decays","eliminated","per"]},)J"
    R"J("inflow_concentration":{"quantity":"concentration","cues":["concentration","brine","containi)J"
    R"J(ng","salt water","with","of salt","per litre","per liter"]},)J"
    R"J("initial_amount":{"quantity":["number","mass","count"],"cues":["initial","initially","start")J"
    R"J(,"starts","starting","started","begin","begins","at first","originally","original","had","ha)J"
    R"J(s","contains","sample","dose","invest","invested","deposit","deposited","principal","balance)J"
    R"J(","culture","of","amount","from {}","grow from {}"]},)J"
    R"J("initial_population":{"quantity":"count","cues":["initial","initially","start","starts","sta)J"
    R"J(rting","started","stocked","introduced","begins","at first","population of","with","released)J"
    R"J("]},)J"
    R"J("initial_solute":{"quantity":["mass","number"],"cues":["initially","dissolved","contains","i)J"
    R"J(nitial","start","at first"],"implied":[{"phrases":["pure water","fresh water","clean water",)J"
    R"J("pure"],"value":0}]},)J"
    R"J("initial_temperature":{"quantity":"temperature","cues":["reading","initially","initial","starts","star)J"
    R"J(t","started","starting","from","out of","taken out","comes out","removed from","poured","boi)J"
    R"J(ling","at first","is at","hot","heated","at"]},)J"
    R"J("initial_velocity":{"quantity":"velocity","cues":["initial velocity","initially","moving","m)J"
    R"J(oving down","thrown","launched","speed","velocity","at","downward","down at","v0"],"implied")J"
    R"J(:[{"phrases":["from rest","at rest","dropped","released","starts from rest","let go"],"value)J"
    R"J(":0}]},)J"
    R"J("linear_drag":{"quantity":"linear_drag","cues":["drag","air resistance","resistance","consta)J"
    R"J(nt","coefficient","proportional to velocity","linear drag","c","friction"]},)J"
    R"J("logistic_rate":{"sign":"positive","quantity":"rate","cues":["rate","growth rate","intrinsic)J"
    R"J(","intrinsic rate","r","grows","growth","per capita","reproduction"]},)J"
    R"J("mass":{"quantity":"mass","cues":["mass","weighs","weight","weighing","object","ball","body")J"
    R"J(,"block","m"]},)J"
    R"J("measured_value":{"quantity":["number","count","mass"],"cues":["at","value","then","and"]},)J"
    R"J("second_time":{"quantity":"time","cues":["second","at","later","time"]},)J"
    R"J("tank_volume":{"sign":"positive","quantity":"volume","cues":["tank","volume","holds","contai)J"
    R"J(ns","full","capacity"]},)J"
    R"J("target_value":{"quantity":["number","count","mass"],"cues":["reach","reaches","until","till)J"
    R"J(","to {}","become","becomes","grow to","get to","hit","target","worth","double to","grows to)J"
    R"J("]})J"
    R"J(},)J"
    R"J("capabilities":{)J"
    R"J("cooling":{"vars":"T(t)","equations":[["T' = -k*(T - Ta)"]],"given":[{"given":["T(0) = T0"]})J"
    R"J(],"asks":["T(t)"],"cues":["newton","cooling","cools","cooled","coffee","soup","tea","warms",)J"
    R"J("heats","temperature","room"],"inputs":{"T0":{"role":"initial_temperature"},"Ta":{"role":"am)J"
    R"J(bient_temperature"},"k":{"role":"cooling_constant"},"t":{"role":"elapsed_time"}}},)J"
    R"J("tank":{"vars":"A(t)","equations":[["A' = r*c_in - r*A/V"]],"given":[{"given":["A(0) = A0"]})J"
    R"J(],"asks":["A(t)"],"cues":["tank","brine","salt","mixture","mixing","well-mixed","well mixed")J"
    R"J(,"solute","concentration","flows","pumped"],"inputs":{"V":{"role":"tank_volume"},"r":{"role")J"
    R"J(:"flow_rate"},"c_in":{"role":"inflow_concentration"},"A0":{"role":"initial_solute"},"t":{"ro)J"
    R"J(le":"elapsed_time"}}},)J"
    R"J("logistic":{"vars":"P(t)","equations":[["P' = r*P*(1 - P/K)"]],"given":[{"given":["P(0) = P0)J"
    R"J("]}],"asks":["P(t)"],"cues":["logistic","logistically","carrying capacity","rumor","rumour",)J"
    R"J("spreads","population","fish","deer"],"inputs":{"P0":{"role":"initial_population"},"r":{"rol)J"
    R"J(e":"logistic_rate"},"K":{"role":"carrying_capacity"},"t":{"role":"elapsed_time"}}},)J"
    R"J("growth":{"vars":"y(t)","equations":[["y' = k*y"]],"given":[{"given":["y(0) = y0"]}],"asks":)J"
    R"J(["y(t)"],"cues":["exponential growth","exponential decay","grows exponentially","exponential)J"
    R"J(ly","compounded continuously","compounding continuously","continuous interest","continuously)J"
    R"J( compounded","interest","bacteria","population","cells","culture","savings","account","inves)J"
    R"J(t","doubles every","triples every","quadruples every","decays","drug","continuous","grows co)J"
    R"J(ntinuously","how many","how much"],"inputs":{"y0":{"role":"initial_amount"},"k":{"role":"gro)J"
    R"J(wth_rate"},"t":{"role":"elapsed_time"}}},)J"
    R"J("reach":{"vars":"y(t)","equations":[["y' = k*y"]],"given":[{"given":["y(0) = y0"]}],"cues":[)J"
    R"J("how long","until","till","reach","reaches","time to reach","when will","continuous interest)J"
    R"J(","compounded continuously","invest","population","grow to","grows to","investment"],"inputs)J"
    R"J(":{"y0":{"role":"initial_amount"},"y1":{"role":"target_value"},"k":{"role":"growth_rate"}},")J"
    R"J(computes":{"t":{"role":"elapsed_time"}}},)J"
    R"J("drag":{"vars":"v(t)","equations":[["m*v' = m*g - c*v"]],"given":[{"given":["v(0) = v0"]}],")J"
    R"J(asks":["v(t)"],"cues":["linear drag","air resistance","proportional to velocity","proportion)J"
    R"J(al to its velocity","proportional to the velocity","drag","falling","skydiver","parachute",")J"
    R"J(dropped","terminal velocity","falls"],"inputs":{"m":{"role":"mass"},"c":{"role":"linear_drag)J"
    R"J("},"g":{"role":"gravity"},"v0":{"role":"initial_velocity"},"t":{"role":"elapsed_time"}}},)J"
    R"J("points":{"vars":"y(t)","equations":[["y' = k*y"]],"given":[{"given":["y(t1) = y1"]},{"given)J"
    R"J(":["y(t2) = y2"]}],"free":["k"],"cues":["two measurements","exponential model","growth rate")J"
    R"J(,"rate constant","find k","through"],"inputs":{"t1":{"role":"first_time"},"y1":{"role":"meas)J"
    R"J(ured_value"},"t2":{"role":"second_time"},"y2":{"role":"measured_value"}},"computes":{"k":{"r)J"
    R"J(ole":"growth_rate"}}})J"
    R"J(})J"
    R"J(})J";

#undef VN_PLACE_TABLE_HEAD

}  // namespace ask_place_tables
