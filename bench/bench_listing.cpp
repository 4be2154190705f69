// Speed of the listing reader on a frequency sweep of a few hundred
// megabytes: the start-up scan, the bare line reader, and the current search,
// on the original layout and on nec2c's.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "listing.h"
#include "strp_lib.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

// The generated sweep: segments of one long wire, and per frequency the
// usual headings with a current table of every segment.
constexpr int BENCH_SEGMENTS = 500;
constexpr int BENCH_BLOCKS = 4800;   // about 230 MB (220 MiB)

struct bench_listing {
    std::string path;
    int64_t size;
};

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

static double block_frequency(int k)
{
    return 1.0 + 0.01 * k;
}

static void write_header(FILE* f)
{
    std::fprintf(f, "1\n\n\n%37s- - - - COMMENTS - - - -\n\n\n%26sGENERATED SWEEP FOR THE BENCHMARKS\n\n\n", "", "");
    std::fprintf(f, "%33s- - - STRUCTURE SPECIFICATION - - -\n\n   TOTAL SEGMENTS USED=%5d\n\n", "", BENCH_SEGMENTS);
    std::fprintf(f, "%33s- - - - SEGMENTATION DATA - - - -\n\n%40sCOORDINATES IN METERS\n\n\n\n\n  SEG.\n  NO.\n", "", "");
    for (int n = 1; n <= BENCH_SEGMENTS; n++)
        std::fprintf(f, "%6d%10.5f%10.5f%10.5f%10.5f%11.5f%10.5f%10.5f%6d%5d%5d%7d\n", n, 0.0, 0.0, 0.1 * n - 25.0,
                     0.1, 90.0, 0.0, 0.001, n - 1, n, n < BENCH_SEGMENTS ? n + 1 : 0, 1);
    std::fprintf(f, "\n\n\n");
}

static void write_block(FILE* f, int k)
{
    double mhz = block_frequency(k);
    std::fprintf(f, "\n%33s- - - - - - FREQUENCY - - - - - -\n\n%36sFREQUENCY= %.4E MHZ\n%36sWAVELENGTH= %.4E METERS\n\n",
                 "", "", mhz, "", 299.8 / mhz);
    std::fprintf(f, "%31s- - - STRUCTURE IMPEDANCE LOADING - - -\n\n%35sTHIS STRUCTURE IS NOT LOADED\n\n", "", "");
    std::fprintf(f, "%34s- - - ANTENNA ENVIRONMENT - - -\n\n%44sFREE SPACE\n\n", "", "");
    std::fprintf(f, "%32s- - - MATRIX TIMING - - -\n\n%24sFILL=    0.000 SEC.,  FACTOR=    0.000 SEC.\n\n", "", "");
    std::fprintf(f, "%42s- - - ANTENNA INPUT PARAMETERS - - -\n\n   TAG   SEG.\n   NO.   NO.\n", "");
    std::fprintf(f, "     1   250 1.00000E+00 0.00000E+00 9.20585E-03-5.15474E-03 8.26979E+01 4.63060E+01\n\n\n");
    std::fprintf(f, "%29s- - - CURRENTS AND LOCATION - - -\n\n%33sDISTANCES IN WAVELENGTHS\n\n\n  SEG.  TAG\n  NO.   NO.\n",
                 "", "");
    for (int n = 1; n <= BENCH_SEGMENTS; n++) {
        double mag = 1e-3 * (1 + (n * 7 + k) % 97);
        std::fprintf(f, "%6d%5d%9.4f%9.4f%9.4f%9.5f%13.4E%12.4E%12.4E%9.3f\n", n, 1, 0.0, 0.0, 0.1 * n - 25.0, 0.1,
                     mag * 0.8, -mag * 0.6, mag, -30.0 + n % 60);
    }
    std::fprintf(f, "\n\n\n%40s- - - POWER BUDGET - - -\n\n%43sINPUT POWER   = 4.6029E-03 WATTS\n\n\n", "", "");
}

// The same sweep as nec2c lays it out.
static void write_header_nec2c(FILE* f)
{
    std::fprintf(f, "\n\n%31s---------------- COMMENTS ----------------\n%31sGENERATED SWEEP FOR THE BENCHMARKS\n\n\n", "",
                 "");
    std::fprintf(f, "%31s-------- STRUCTURE SPECIFICATION --------\n     TOTAL SEGMENTS USED: %d\n\n\n", "",
                 BENCH_SEGMENTS);
    std::fprintf(f, "%31s---------- SEGMENTATION DATA ----------\n%40sCOORDINATES IN METERS\n\n\n   SEG\n   No:\n", "",
                 "");
    for (int n = 1; n <= BENCH_SEGMENTS; n++)
        std::fprintf(f, "%6d %9.4f %9.4f %9.4f %9.4f %9.4f %9.4f %9.4f %5d %5d %5d %5d\n", n, 0.0, 0.0, 0.1 * n - 25.0,
                     0.1, 90.0, 0.0, 0.001, n - 1, n, n < BENCH_SEGMENTS ? n + 1 : 0, 1);
    std::fprintf(f, "\n\n\n");
}

static void write_block_nec2c(FILE* f, int k)
{
    double mhz = block_frequency(k);
    std::fprintf(f, "%31s--------- FREQUENCY --------\n%32sFREQUENCY :%11.4E MHz\n%32sWAVELENGTH:%11.4E Mtr\n\n", "",
                 "", mhz, "", 299.8 / mhz);
    std::fprintf(f, "\n%26s------ STRUCTURE IMPEDANCE LOADING ------\n%33sTHIS STRUCTURE IS NOT LOADED\n\n", "", "");
    std::fprintf(f, "\n%28s-------- ANTENNA ENVIRONMENT --------\n%28sFREE SPACE\n\n", "", "");
    std::fprintf(f, "\n%29s---------- MATRIX TIMING ----------\n%31sFILL: 0 msec  FACTOR: 0 msec\n\n", "", "");
    std::fprintf(f, "\n%24s--------- ANTENNA INPUT PARAMETERS ---------\n  TAG   SEG\n  No:   No:\n", "");
    std::fprintf(f, "    1   250  1.0000E+00  0.0000E+00  9.2058E-03 -5.1547E-03  8.2698E+01  4.6306E+01\n\n\n");
    std::fprintf(f, "%27s-------- CURRENTS AND LOCATION --------\n%34sDISTANCES IN WAVELENGTHS\n\n   SEG  TAG\n   No:  No:\n",
                 "", "");
    for (int n = 1; n <= BENCH_SEGMENTS; n++) {
        double mag = 1e-3 * (1 + (n * 7 + k) % 97);
        std::fprintf(f, "%6d %4d %9.4f %9.4f %9.4f %9.5f %11.4E %11.4E %11.4E %8.3f\n", n, 1, 0.0, 0.0, 0.1 * n - 25.0,
                     0.1, mag * 0.8, -mag * 0.6, mag, -30.0 + n % 60);
    }
    std::fprintf(f, "\n\n%31s---------- POWER BUDGET ---------\n%31sINPUT POWER   =  4.6029E-03 Watts\n\n\n", "", "");
}

static bench_listing make_listing(bool nec2c)
{
    bench_listing listing;
    char tmpl[] = "/tmp/antview_bench_XXXXXX";
    int fd = mkstemp(tmpl);
    if (fd < 0)
        std::abort();
    FILE* f = fdopen(fd, "w");
    nec2c ? write_header_nec2c(f) : write_header(f);
    for (int k = 0; k < BENCH_BLOCKS; k++)
        nec2c ? write_block_nec2c(f, k) : write_block(f, k);
    if (!nec2c)
        std::fprintf(f, "\n%10sPROCESS TERMINATING NORMALLY.\n", "");
    listing.size = static_cast<int64_t>(std::ftell(f));
    std::fclose(f);
    listing.path = tmpl;
    return listing;
}

static const bench_listing& the_listing()
{
    static bench_listing listing;
    if (listing.path.empty()) {
        listing = make_listing(false);
        std::atexit([] { unlink(the_listing().path.c_str()); });
    }
    return listing;
}

static const bench_listing& the_nec2c_listing()
{
    static bench_listing listing;
    if (listing.path.empty()) {
        listing = make_listing(true);
        std::atexit([] { unlink(the_nec2c_listing().path.c_str()); });
    }
    return listing;
}

// Standard output goes to /dev/null while the scan echoes its headings.
struct quiet_stdout {
    int saved;
    quiet_stdout()
    {
        std::fflush(stdout);
        saved = dup(STDOUT_FILENO);
        int null_fd = open("/dev/null", O_WRONLY);
        dup2(null_fd, STDOUT_FILENO);
        close(null_fd);
    }
    ~quiet_stdout()
    {
        std::fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        close(saved);
    }
};

// ----------------------------------------------------------------------------
// Benchmarks
// ----------------------------------------------------------------------------

// The whole start-up scan: headings, geometry, every frequency block and
// every current table.
static void run_startup_scan(benchmark::State& state, const bench_listing& l)
{
    for (auto _ : state) {
        reset_model();
        text_stream* fp = open_text_stream(l.path.c_str());
        {
            quiet_stdout quiet;
            read_file(fp, nullptr);
        }
        close_text_stream(fp);
        if (num_segs != BENCH_SEGMENTS || num_freqs != BENCH_BLOCKS)
            state.SkipWithError("the scan did not read the listing");
    }
    state.SetBytesProcessed(state.iterations() * l.size);
    state.counters["listing_MB"] = static_cast<double>(l.size) / 1e6;
}

static void BM_StartupScan(benchmark::State& state)
{
    run_startup_scan(state, the_listing());
}
BENCHMARK(BM_StartupScan)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_StartupScanNec2c(benchmark::State& state)
{
    run_startup_scan(state, the_nec2c_listing());
}
BENCHMARK(BM_StartupScanNec2c)->Unit(benchmark::kMillisecond)->Iterations(3);

// Only the line reader over the whole listing, for comparison.
static void BM_LinesOnly(benchmark::State& state)
{
    const bench_listing& l = the_listing();
    char line[LINE_BUF_SIZE];
    for (auto _ : state) {
        text_stream* fp = open_text_stream(l.path.c_str());
        int64_t lines = 0;
        while (fget_line(fp, line) != -1)
            lines++;
        benchmark::DoNotOptimize(lines);
        close_text_stream(fp);
    }
    state.SetBytesProcessed(state.iterations() * l.size);
}
BENCHMARK(BM_LinesOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

// The first "cu" on a freshly opened listing: the walk over all FREQUENCY
// blocks, then the table of the block asked for (here the last one).
static void run_read_currents_first_call(benchmark::State& state, const bench_listing& l)
{
    reset_model();
    num_segs = BENCH_SEGMENTS;
    for (auto _ : state) {
        text_stream* fp = open_text_stream(l.path.c_str());
        if (read_currents(block_frequency(BENCH_BLOCKS - 1), fp) != 1)
            state.SkipWithError("the last block was not found");
        close_text_stream(fp);
    }
    state.SetBytesProcessed(state.iterations() * l.size);
}

static void BM_ReadCurrentsFirstCall(benchmark::State& state)
{
    run_read_currents_first_call(state, the_listing());
}
BENCHMARK(BM_ReadCurrentsFirstCall)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_ReadCurrentsFirstCallNec2c(benchmark::State& state)
{
    run_read_currents_first_call(state, the_nec2c_listing());
}
BENCHMARK(BM_ReadCurrentsFirstCallNec2c)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every later "cu" on the same listing: first block, last block, a block in
// the middle and a frequency that is not there, in turn.
static void BM_ReadCurrentsLaterCalls(benchmark::State& state)
{
    const bench_listing& l = the_listing();
    reset_model();
    num_segs = BENCH_SEGMENTS;
    text_stream* fp = open_text_stream(l.path.c_str());
    read_currents(block_frequency(0), fp);
    const double asks[4] = {block_frequency(0), block_frequency(BENCH_BLOCKS - 1), block_frequency(BENCH_BLOCKS / 2),
                            0.5};
    const int16_t expected[4] = {1, 1, 1, 0};
    int k = 0;
    for (auto _ : state) {
        if (read_currents(asks[k], fp) != expected[k])
            state.SkipWithError("unexpected search result");
        k = (k + 1) % 4;
    }
    close_text_stream(fp);
}
BENCHMARK(BM_ReadCurrentsLaterCalls)->Unit(benchmark::kMicrosecond);
