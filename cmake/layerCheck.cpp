// The program of a layer check: it does nothing, its link is the check.
int main() {
    return 0;
}
