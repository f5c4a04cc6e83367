// vorn_2: the numbers-in-order game.

#include "games/hidden_words/uGameProgram.h"
#include "games/numbers_order/uMain.h"

int main(int argc, char** argv) {
    return RunGameProgram<TfrmMain>(argc, argv);
}
