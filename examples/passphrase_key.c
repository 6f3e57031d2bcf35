/* libWarnoc: the WEP keys of a passphrase.
 * Usage: passphrase_key PASSPHRASE */

#include <warnoc.h>

#include <stdio.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s PASSPHRASE\n", argv[0]);
        return 2;
    }
    char keys40[41];  /* four 10-digit keys and NUL */
    char key104[27];  /* one 26-digit key and NUL */
    Passphrase64(argv[1], keys40);
    Passphrase128(argv[1], key104);
    for (int key = 0; key < 4; ++key)
        printf("40-bit key %d: %.10s\n", key + 1, keys40 + 10 * key);
    printf("104-bit key: %s\n", key104);
    return 0;
}
