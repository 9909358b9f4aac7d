/* The kernel tier's view of a LIRC device, from inside the guest: what the kernel's own decoders make of a
 * signal (LIRC_MODE_SCANCODE), what a MODE2 reader is given, the receive timeout, and what one write does.
 *
 *   lircprobe DEV timeout                   "timeout N": the receive timeout in microseconds
 *   lircprobe DEV send V...                 one write of the values: "sent N values in M ms" or "refused: ..."
 *   lircprobe DEV scancode QUIET CMD...     runs CMD while reading decoded scancodes: "scancode rc5:0x1e01",
 *                                           then "toggle" and "repeat" for the flags the kernel set
 *   lircprobe DEV mode2 QUIET CMD...        runs CMD while reading MODE2: "pulse N", "space N", "carrier N",
 *   lircprobe DEV mode2-carrier QUIET CMD...  "timeout N", "overflow"; -carrier measures the carrier meanwhile
 *
 * The reading modes open the device before CMD starts, so nothing CMD sends is missed, and read on until
 * nothing has come for QUIET milliseconds after CMD ended. Their last line is "status N", CMD's exit status.
 */
#include <errno.h>
#include <fcntl.h>
#include <linux/lirc.h>
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static long long milliseconds(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

/* The names ir-ctl and the sampler use for the kernel's protocols. */
static const char *protocolName(unsigned protocol)
{
    switch (protocol) {
    case RC_PROTO_NEC: return "nec";
    case RC_PROTO_NECX: return "necx";
    case RC_PROTO_NEC32: return "nec32";
    case RC_PROTO_RC5: return "rc5";
    case RC_PROTO_RC5X_20: return "rc5x_20";
    case RC_PROTO_RC5_SZ: return "rc5_sz";
    case RC_PROTO_RC6_0: return "rc6_0";
    case RC_PROTO_RC6_6A_20: return "rc6_6a_20";
    case RC_PROTO_RC6_6A_24: return "rc6_6a_24";
    case RC_PROTO_RC6_6A_32: return "rc6_6a_32";
    case RC_PROTO_RC6_MCE: return "rc6_mce";
    case RC_PROTO_SONY12: return "sony12";
    case RC_PROTO_SONY15: return "sony15";
    case RC_PROTO_SONY20: return "sony20";
    case RC_PROTO_JVC: return "jvc";
    case RC_PROTO_SANYO: return "sanyo";
    case RC_PROTO_SHARP: return "sharp";
    case RC_PROTO_XMP: return "xmp";
    case RC_PROTO_IMON: return "imon";
    case RC_PROTO_RCMM12: return "rc_mm_12";
    case RC_PROTO_RCMM24: return "rc_mm_24";
    case RC_PROTO_RCMM32: return "rc_mm_32";
    default: return NULL;
    }
}

static int openDevice(const char *path)
{
    const int fd = open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        fprintf(stderr, "lircprobe: %s: %s\n", path, strerror(errno));
        exit(2);
    }
    return fd;
}

static void setMode(int fd, unsigned request, uint32_t value)
{
    if (ioctl(fd, request, &value) != 0) {
        fprintf(stderr, "lircprobe: ioctl %#x %u: %s\n", request, value, strerror(errno));
        exit(2);
    }
}

static void printScancodes(const struct lirc_scancode *records, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const char *name = protocolName(records[i].rc_proto);
        if (name)
            printf("scancode %s:0x%llx", name, (unsigned long long)records[i].scancode);
        else
            printf("scancode proto%u:0x%llx", records[i].rc_proto, (unsigned long long)records[i].scancode);
        printf("%s%s\n", records[i].flags & LIRC_SCANCODE_FLAG_TOGGLE ? " toggle" : "",
               records[i].flags & LIRC_SCANCODE_FLAG_REPEAT ? " repeat" : "");
    }
}

static void printSamples(const uint32_t *samples, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const unsigned value = LIRC_VALUE(samples[i]);
        switch (LIRC_MODE2(samples[i])) {
        case LIRC_MODE2_PULSE: printf("pulse %u\n", value); break;
        case LIRC_MODE2_SPACE: printf("space %u\n", value); break;
        case LIRC_MODE2_FREQUENCY: printf("carrier %u\n", value); break;
        case LIRC_MODE2_TIMEOUT: printf("timeout %u\n", value); break;
        case LIRC_MODE2_OVERFLOW: printf("overflow\n"); break;
        default: printf("unknown %#x\n", samples[i]);
        }
    }
}

/* Runs the command while reading the device in the given mode; returns the command's exit status. */
static int listen(int fd, int scancodes, int quiet, char **command)
{
    fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        execvp(command[0], command);
        fprintf(stderr, "lircprobe: %s: %s\n", command[0], strerror(errno));
        _exit(127);
    }
    int status = -1;
    int running = 1;
    long long lastHeard = milliseconds();
    for (;;) {
        union {
            struct lirc_scancode records[64];
            uint32_t samples[512];
        } buffer;
        // A scancode read must ask for whole records.
        const ssize_t got = read(fd, &buffer, scancodes ? sizeof buffer.records : sizeof buffer.samples);
        if (got > 0) {
            if (scancodes)
                printScancodes(buffer.records, (size_t)got / sizeof buffer.records[0]);
            else
                printSamples(buffer.samples, (size_t)got / sizeof buffer.samples[0]);
            lastHeard = milliseconds();
            continue;
        }
        if (got < 0 && errno != EAGAIN) {
            printf("read failed: %s\n", strerror(errno));
            break;
        }
        if (running && waitpid(child, &status, WNOHANG) == child) {
            running = 0;
            lastHeard = milliseconds();
        }
        if (!running && milliseconds() - lastHeard >= quiet)
            break;
        struct pollfd entry = {fd, POLLIN, 0};
        poll(&entry, 1, 10);
    }
    if (running)
        waitpid(child, &status, 0);
    printf("status %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    return 0;
}

static int sendValues(int fd, int count, char **words)
{
    uint32_t *values = calloc((size_t)count + 1, sizeof *values);
    for (int i = 0; i < count; ++i)
        values[i] = (uint32_t)strtoul(words[i], NULL, 10);
    const long long start = milliseconds();
    const ssize_t sent = write(fd, values, (size_t)count * sizeof *values);
    const int error = errno;
    free(values);
    if (sent < 0) {
        printf("refused: %s\n", strerror(error));
        return 1;
    }
    printf("sent %zd values in %lld ms\n", sent / (ssize_t)sizeof *values, milliseconds() - start);
    return 0;
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: lircprobe DEV timeout | send V... | scancode|mode2|mode2-carrier QUIET CMD...\n");
        return 2;
    }
    const int fd = openDevice(argv[1]);
    const char *what = argv[2];
    if (strcmp(what, "timeout") == 0) {
        uint32_t timeout = 0;
        setMode(fd, LIRC_SET_REC_MODE, LIRC_MODE_MODE2);
        if (ioctl(fd, LIRC_GET_REC_TIMEOUT, &timeout) != 0) {
            printf("timeout unknown: %s\n", strerror(errno));
            return 1;
        }
        printf("timeout %u\n", timeout);
        return 0;
    }
    if (strcmp(what, "send") == 0)
        return sendValues(fd, argc - 3, argv + 3);
    if (argc < 5)
        return 2;
    const int quiet = atoi(argv[3]);
    if (strcmp(what, "scancode") == 0) {
        setMode(fd, LIRC_SET_REC_MODE, LIRC_MODE_SCANCODE);
        return listen(fd, 1, quiet, argv + 4);
    }
    setMode(fd, LIRC_SET_REC_MODE, LIRC_MODE_MODE2);
    if (strcmp(what, "mode2-carrier") == 0)
        setMode(fd, LIRC_SET_MEASURE_CARRIER_MODE, 1);
    const int status = listen(fd, 0, quiet, argv + 4);
    if (strcmp(what, "mode2-carrier") == 0)
        setMode(fd, LIRC_SET_MEASURE_CARRIER_MODE, 0);
    return status;
}
