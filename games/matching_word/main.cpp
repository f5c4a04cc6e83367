// vorn_3: the matching-word game.

#include "games/hidden_words/uGameProgram.h"
#include "games/matching_word/uMain.h"

int main(int argc, char** argv) {
    return RunGameProgram<TfrmMain>(argc, argv);
}
