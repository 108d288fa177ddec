// The word classes by which the question reader finds the asked clause, reads
// a noun phrase, a "when" that asks a time and the words that follow a step's
// "zero", as the built-in model's reading table declares them
// (scripts/documents/reading.py): the test tables declare them too, so that
// their questions are read as the model's are.
#pragma once

// The members of a "words" object, without its braces.
#define VN_PHRASE_WORD_CLASSES                                                                    \
    R"J("asking verb":["how","what","what's","whats","find","give","which","state","obtain",)J"   \
    R"J("compute","express","predict","estimate","evaluate","calculate","determine"],)J"          \
    R"J("opener":["verify","check","show","prove","decide","test","confirm","is","are","does",)J" \
    R"J("do","can","will","would","should","could","if","given","suppose","assume","consider",)J" \
    R"J("let","use","using","with","for","in","a","an","there","we","i","you","they","it",)J"     \
    R"J("here","this","that","these","those","imagine","assess","tell","say","on","at",)J"        \
    R"J("after","when","two","three"],)J"                                                         \
    R"J("boundary":["given","with","when","if","where","using","that","which","whose",)J"         \
    R"J("assuming","for","from","of","in","at","to","by","on","after","before","under",)J"        \
    R"J("between","while","as","than","and","or","is","are","was","were","be","will","does",)J"   \
    R"J("do","would","should","can","could","must","has","have","had","about","around","over",)J" \
    R"J("across","among","within","per","versus","vs","into","onto","through"],)J"                \
    R"J("leading filler":["a","is","an","be","are","was","the","its","new","were","this",)J"      \
    R"J("that","will","much","many","their","these","would","value","exact","total","values",)J"  \
    R"J("needed","required","expected","resulting","numerical","approximate","corresponding",)J"  \
    R"J("do","does","did"],)J"                                                                    \
    R"J("linking":["of","in","for","about","around"],)J"                                          \
    R"J("qualifier filler":["a","an","of","the","its","for","this","each","these","their"],)J"    \
    R"J("when verb":["will","does","do","is","would"],)J"                                         \
    R"J("zero before":["before","otherwise","earlier"])J"
