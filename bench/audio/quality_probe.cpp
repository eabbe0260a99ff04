// scratch
#include "audio/fixedrateconverter.h"
#include "../../tests/audio/toneanalysis.h"
#include <cstdio>
#include <cstdlib>
// Two arguments test one pair of rates; with none it checks each rate into 44,100 and then 44,100
// to 48,000.
int main(int argc, char** argv)
{
    const double rates[] = {8000, 11025, 16000, 22050, 32000, 48000, 88200, 96000, 192000};
    auto run = [](double in, double out) {
        // Output over input as a float; 48,000 to 44,100 gives 0.91875.
        const float ratio = static_cast<float>(out / in);
        toneanalysis::Converter conv = [ratio](const std::vector<float>& x) {
            FixedRateConverter120dB c(ratio);
            std::vector<float> y(static_cast<std::size_t>(x.size() * ratio) + 64);
            unsigned long n = c.Process(x.data(), x.size(), y.data());
            y.resize(n);
            return y;
        };
        const double edge = toneanalysis::bandEdge(in, out);
        double worstPass = 0, worstThd = -999, worstAlias = -999;
        // Frequencies grow by half at a time below 70 % of the band edge, then step by 1 % of the
        // edge; the 1.0001 factor lets the edge itself survive rounding.
        for (double f = 20; f <= edge * 1.0001; f = (f < edge*0.7 ? f * 1.5 : f + edge*0.01)) {
            auto r = toneanalysis::measure(conv, in, out, f, edge);
            worstPass = std::max(worstPass, std::abs(r.gainDb));
            if (f >= 1000.0) worstThd = std::max(worstThd, r.thdnDb);
            // Only tones off by more than 0.2 dB or with THD+N above -116 dB are printed.
            if (std::abs(r.gainDb) > 0.2 || r.thdnDb > -116) std::printf("  %6.0f->%6.0f f=%8.1f gain %+8.4f thdn %7.1f\n", in, out, f, r.gainDb, r.thdnDb);
        }
        if (in > out) {
            // Alias tones start just above the output's Nyquist frequency and grow by 1.3 % each
            // step; the ones within 0.5 % of the input's Nyquist frequency are skipped.
            for (double frac = 1.002; frac < 5; frac *= 1.013) {
                double f = out / 2 * frac;
                if (f >= in / 2 * 0.995) continue;
                auto r = toneanalysis::measure(conv, in, out, f, edge);
                worstAlias = std::max(worstAlias, r.residueDbFs);
                if (r.residueDbFs > -122) std::printf("  alias f=%8.1f residue %7.1f\n", f, r.residueDbFs);
            }
        }
        std::printf("%6.0f->%6.0f pass %.3f thdn %.1f alias %.1f\n", in, out, worstPass, worstThd, worstAlias);
    };
    if (argc == 3) { run(std::atof(argv[1]), std::atof(argv[2])); return 0; }
    for (double in : rates) run(in, 44100);
    run(44100, 48000);
}
