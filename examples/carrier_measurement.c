/* libMelvox: the carrier frequency of a transmitter and its accuracy, measured
 * with the spectrum analyzer at GPIB address 0:20.
 * Usage: GPIB_ADDRESSES=0:20=HOST:PORT carrier_measurement NOMINAL_MHZ */

#include <melvox.h>

#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s NOMINAL_MHZ\n", argv[0]);
        return 2;
    }
    const int nominal = atoi(argv[1]);
    if (!ChkSpecAna()) {
        fprintf(stderr, "the spectrum analyzer does not answer\n");
        return 1;
    }
    const int carrier = ReadSpecCarrierFrq();
    const int ppm = ReadSpecCarrierFrqAcc(nominal);
    SpecOffLine();
    if (carrier == 0 || ppm == 100) {
        fprintf(stderr, "no carrier found\n");
        return 1;
    }
    printf("carrier %d MHz, %d ppm from %d MHz\n", carrier, ppm, nominal);
    return 0;
}
