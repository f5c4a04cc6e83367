// vorn_4: the hidden-words game.

#include "games/hidden_words/uGameProgram.h"
#include "games/hidden_words/uMain.h"

int main(int argc, char** argv) {
    return RunGameProgram<TfrmMain>(argc, argv);
}
