// vorn_1: the figure-counting game.

#include "games/figure_count/uMain.h"
#include "games/hidden_words/uGameProgram.h"

int main(int argc, char** argv) {
    return RunGameProgram<TfrmMain>(argc, argv);
}
