// scratch
#include "audio/fixedrateconverter.h"
#include "../../tests/audio/toneanalysis.h"
#include <cstdio>
#include <cstdlib>
int main(int argc, char** argv)
{
    const double rates[] = {8000, 11025, 16000, 22050, 32000, 48000, 88200, 96000, 192000};
    auto run = [](double in, double out) {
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
        for (double f : {20.0, 1000.0, edge * 0.5, edge * 0.9, edge}) {
            auto r = toneanalysis::measure(conv, in, out, f, edge);
            worstPass = std::max(worstPass, std::abs(r.gainDb));
            if (f >= 1000.0) worstThd = std::max(worstThd, r.thdnDb);
            std::printf("  %6.0f->%6.0f f=%8.1f gain %+8.4f thdn %7.1f\n", in, out, f, r.gainDb, r.thdnDb);
        }
        if (in > out) {
            for (double frac : {1.005, 1.02, 1.1, 1.3, 1.6, 2.0, 3.0, 4.0}) {
                double f = out / 2 * frac;
                if (f >= in / 2 * 0.995) continue;
                auto r = toneanalysis::measure(conv, in, out, f, edge);
                worstAlias = std::max(worstAlias, r.residueDbFs);
                std::printf("  alias f=%8.1f residue %7.1f\n", f, r.residueDbFs);
            }
        }
        std::printf("%6.0f->%6.0f pass %.3f thdn %.1f alias %.1f\n", in, out, worstPass, worstThd, worstAlias);
    };
    if (argc == 3) { run(std::atof(argv[1]), std::atof(argv[2])); return 0; }
    for (double in : rates) run(in, 44100);
    run(44100, 48000);
}
