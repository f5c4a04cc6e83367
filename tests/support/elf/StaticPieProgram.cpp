// A program linked statically and position-independent, as static Rust and
// musl builds are: no interpreter, only the PIE flag says it is a program.
// Its exit code shows that it ran.
int main() {
    return 7;
}
