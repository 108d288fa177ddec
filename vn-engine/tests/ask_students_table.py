import random
H = "-"  # the home page
rows = [
 # Setting values, letter case, names by meaning
 ("half_life_decay", "set t to 20", "do: set t 20"),
 ("half_life_decay", "Set T to 5", "do: set T 5"),
 ("half_life_decay", "set the elapsed time to 12", "do: set t 12"),
 ("half_life_decay", "make the half-life 6", "do: set T 6"),
 ("half_life_decay", "set N0 to two hundred", "do: set N0 200"),
 ("newton_cooling_constant", "set t1 = 8", "do: set t1 8"),
 ("newton_cooling_constant", "set T1 to 55", "do: set T1 55"),
 ("newton_cooling_constant", "set ta to 25", "do: set Ta 25"),
 ("newton_cooling_temperature", "set the ambient temperature to 18", "do: set Ta 18"),
 ("newton_cooling_temperature", "set the ambiant temprature to 18", "do: set Ta 18"),
 ("newton_cooling_temperature", "set T0 to 95 degrees", "do: set T0 95"),
 ("newton_cooling_temperature", "k = 0.05 per minute", "do: set k 0.05"),
 ("newton_cooling_time", "set the target temperature to 40", "do: set T1 40"),
 ("lorenz_equilibria", "set beta to 3 and rho to 20", "do: set beta 3 ; set rho 20"),
 ("lorenz_equilibria", "set sigma to ten", "do: set sigma 10"),
 ("lorenz_equilibria", "rho = 24.74", "do: set rho 24.74"),
 ("lorenz_hopf_threshold", "set beta to 8/3", "do: set beta 2.6666666666666665"),
 ("logistic_value", "set P0 to 20, r to 0.3 and K to 500", "do: set P0 20 ; set r 0.3 ; set K 500"),
 ("logistic_value", "set the carrying capacity to 2,000", "do: set K 2000"),
 ("logistic_value", "change the growth rate to 0.25", "do: set r 0.25"),
 ("logistic_value", "set t to 10 years", "do: set t 10"),
 ("exponential_growth_value", "set the initial value to 50", "do: set y0 50"),
 ("exponential_growth_value", "set k to -0.02", "do: set k -0.02"),
 ("damped_oscillator_parameters", "set the mass to 4 kg", "do: set m 4"),
 ("damped_oscillator_parameters", "set c to zero", "do: set c 0"),
 ("damped_oscillator_parameters", "set the spring constant to 18", "do: set k 18"),
 ("euler_method", "set the step size to 0.05", "do: set h 0.05"),
 ("euler_method", "use 10 steps", "do: set n 10"),
 ("euler_method", "set f to t - y", "do: set f t - y"),
 ("euler_method", "set y0 to one half", "do: set y0 0.5"),
 ("explicit_step_limit", "use rk4", "do: set method rk4"),
 ("explicit_step_limit", "set lambda to -50", "do: set lam -50"),
 ("amplification_factor", "set the method to backward euler", "do: set method backward euler"),
 ("sturm_liouville_eigenvalues", "set bc to neumann-neumann", "do: set bc neumann-neumann"),
 ("sir_epidemic", "set gamma to 0.2 and beta to 0.5", "do: set gamma 0.2 ; set beta 0.5"),
 ("sir_epidemic", "set I0 to 1%", "do: set I0 0.01"),
 ("phase_portrait_2x2", "set A to [[1, 2], [3, 4]]", "do: set A [[1, 2], [3, 4]]"),
 ("routh_hurwitz", "set coeffs to 1, 3, 3, 1", "do: set coeffs 1, 3, 3, 1"),
 ("newton_cooling_constant", "set the time of the measurement to five minutes", "do: set t1 5"),
 ("quadratic_drag_velocity", "set the mass to eighty kilograms", "do: set m 80"),
 ("linear_drag_velocity", "set g to 9.81 m/s^2", "do: set g 9.81"),
 ("euler_error_exponential", "set n to twenty five", "do: set n 25"),
 ("euler_method", "set the stpe size to 0.2", "do: set h 0.2"),
 ("half_life_decay", "set the half-lfie to 10", "do: set T 10"),
 # Changing a value from the one on screen
 ("radiometric_age", "double the half-life", "do: set T 11460"),
 ("half_life_decay", "halve t", "do: set t 4.5"),
 ("half_life_decay", "triple N0", "do: set N0 240"),
 ("logistic_value", "increase r by 20 percent", "do: set r 0.6"),
 ("logistic_value", "reduce the time by 3", "do: set t 5"),
 ("newton_cooling_temperature", "make k a bit bigger", "do: set k 0.11"),
 ("euler_method", "double the number of steps", "do: set n 4"),
 ("euler_method", "halve the step size", "do: set h 0.05"),
 ("mixing_tank", "add 50 to the volume", "do: set V 150"),
 ("mixing_tank", "multiply the flow rate by 3", "do: set r 15"),
 ("damped_oscillator_parameters", "divide the mass by four", "do: set m 0.5"),
 ("damped_oscillator_parameters", "make the damping much smaller", "do: set c 0.1"),
 ("torricelli_draining", "increase h0 to 9", "do: set h0 9"),
 ("newton_cooling_constant", "dubble t1", "do: set t1 10"),
 ("doubling_time", "make k twice as big", "do: set k 0.14"),
 ("logistic_value", "increse K by 100", "do: set K 1100"),
 # Opening, with and without later clauses
 (H, "open radioactive decay from a half-life and set t to 20", "do: open differential_equations/half_life_decay ; set t 20"),
 (H, "open the lorenz equilibria and set rho to 15", "do: open differential_equations/lorenz_equilibria ; set rho 15"),
 (H, "open sir epidemic then set beta to 0.4", "do: open differential_equations/sir_epidemic ; set beta 0.4"),
 (H, "open the mass spring damper and set c to 2", "do: open differential_equations/damped_oscillator_parameters ; set c 2"),
 (H, "opne euler's method", "do: open differential_equations/euler_method"),
 (H, "open euler's method", "do: open differential_equations/euler_method"),
 (H, "open differential equations", "do: open differential_equations"),
 # Computing again, the worked example
 ("euler_method", "compte", "do: compute"),
 ("euler_method", "calculate it now", "do: compute"),
 ("logistic_value", "reset everything", "do: reset"),
 ("logistic_value", "put the worked example back", "do: reset"),
 ("logistic_value", "recalculate please", "do: compute"),
 ("logistic_value", "restet", "do: reset"),
 (H, "compute", "refuse: no capability is open"),
 # Tabs and figures
 ("logistic_value", "show me the graphs", "do: tab figures"),
 ("logistic_value", "next figure", "do: next figure"),
 ("logistic_value", "enlarge the first plot", "do: enlarge 1"),
 ("logistic_value", "explain this", "do: tab explanation"),
 ("logistic_value", "go back to the inputs", "do: tab inputs"),
 ("phase_portrait_2x2", "make the second figure bigger", "do: enlarge 2"),
 ("logistic_value", "close", "refuse: nothing to close"),
 # The window
 (H, "dark mode", "do: theme dark"),
 (H, "swich to light mode", "do: theme light"),
 (H, "hide the sidebar", "do: nav hide"),
 ("logistic_value", "go home", "do: home"),
 ("logistic_value", "take a screenshot of the answer", "do: screenshot screenshot-answer.png answer"),
 ("logistic_value", "copy the answer", "do: copy answer"),
 ("logistic_value", "scroll down", "do: scroll inputs 300"),
 (H, "resize the window to 1400 by 900", "do: resize 1400x900"),
 (H, "wait 2 seconds", "do: wait 2000"),
 (H, "what can i do", "say: It understands"),
 (H, "what version is this", "say: This is VELNOR"),
 ("logistic_value", "where am i", "say: On screen: Differential Equations"),
 (H, "search for heat equation", "do: search heat equation"),
 (H, "look up resonance", "do: search resonance"),
 (H, "serch for heat equation", "do: search heat equation"),
 # Questions about the values on screen
 ("damped_oscillator_parameters", "whats the damping ratio now?", "say: zeta is 0.125"),
 ("damped_oscillator_parameters", "whats the dampng ratio", "say: zeta is 0.125"),
 ("damped_oscillator_parameters", "what is the natural frequency", "say: omega0 is 2"),
 ("half_life_decay", "how much is left?", "say: N is 10"),
 ("radiometric_age", "what is the age", "say: t is 11460"),
 ("logistic_value", "what is r", "say: r (intrinsic growth rate (> 0)) is set to 0.5."),
 ("half_life_decay", "what is t?", "say: t (elapsed time) is set to 9."),
 ("half_life_decay", "what is the decay constant", "say: k is 0.23"),
 ("sir_epidemic", "what is R0", "say: R0 is 3"),
 ("simple_harmonic_motion", "what's the period?", "say: period is 1.57"),
 # Refusals that must say why
 ("logistic_value", "delete this capability", "refuse: is not something this app does"),
 ("logistic_value", "set the speed of light to 5", "refuse: has no input"),
 ("logistic_map_fixed_points", "set k to 0.3", "refuse: has no input \"k\""),
 ("logistic_value", "set r to banana", "refuse: r takes a number"),
 ("explicit_step_limit", "set method to rk5", "refuse: method is one of"),
 (H, "set p to 0.5", "refuse: no capability is open"),
 ("logistic_value", "set K to 10%", "refuse: not a percentage"),
 ("logistic_value", "divide r by zero", "refuse: dividing by zero"),
 ("euler_method", "fly to the moon", "refuse: Not understood"),
 # One clause that does not read among clauses that do
 ("lorenz_equilibria", "set sigma to 12 and make it purple", "do: set sigma 12 || say: \"make it purple\""),
 ("logistic_value", "set r to 0.4 and blorp K", "do: set r 0.4 || say: \"blorp K\""),
 # A science question typed as a command goes to the question reader
 (H, "how long until a 90 degree cup cools to 50 degrees in a 20 degree room", "do: ask how long until a 90 degree cup cools to 50 degrees in a 20 degree room"),
]
rng = random.Random(59)
idx = list(range(len(rows)))
rng.shuffle(idx)
held = set(idx[: len(rows) // 2])
out = []
out.append("# Commands as students type them, each on the page where it is typed, with what it must do.")
out.append("# Columns (tab-separated): half, page, sentence, expectation.")
out.append("#   half: \"tune\" (the readers were adjusted against these) or \"held\" (never looked at while")
out.append("#         adjusting; its rate is the one reported). The split was drawn at random once.")
out.append("#   page: a capability key of the built-in model, open at its worked example and answered,")
out.append("#         or \"-\" for the home page.")
out.append("#   expectation: \"do: A ; B\" the plan's actions exactly, in order (their text forms),")
out.append("#         optionally followed by \" || say: TEXT\" (the say text contains TEXT);")
out.append("#         \"say: TEXT\" a plan without actions whose say text contains TEXT;")
out.append("#         \"refuse: TEXT\" a message for the user that contains TEXT, and nothing done.")
for i, (page, sentence, expect) in enumerate(rows):
    out.append("\t".join(["held" if i in held else "tune", page, sentence, expect]))
open("/work/wt/i59-commands/desktop/tests/data/command_table.tsv", "w").write("\n".join(out) + "\n")
print(len(rows), len(held))
