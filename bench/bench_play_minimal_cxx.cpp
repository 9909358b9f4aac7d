// The minimal C program's play written in C++ on the shared C++ runtime: the same open, carrier and
// write, its values in a std::vector, so that it loads libstdc++ as the sampler does. Beside the C
// program, it shows what the runtime alone costs a play.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/lirc.h>
#include <sys/ioctl.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc < 4)
        return 64;
    const int fd = open(argv[1], O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return 66;
    std::uint32_t carrier = std::uint32_t(std::stoul(argv[2]));
    if (ioctl(fd, LIRC_SET_SEND_CARRIER, &carrier) != 0)
        return 69;
    std::vector<std::uint32_t> values;
    for (int i = 3; i < argc; ++i)
        values.push_back(std::uint32_t(std::stoul(argv[i])));
    const std::size_t bytes = values.size() * sizeof values[0];
    if (write(fd, values.data(), bytes) != ssize_t(bytes))
        return 74;
    close(fd);
    return 0;
}
