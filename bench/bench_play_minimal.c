/* The least a program can do to play a signal: open the device, set the carrier, write the values given
 * as arguments. The floor that the sampler's own play is measured against. */
#include <fcntl.h>
#include <linux/lirc.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc < 4)
        return 64;
    int fd = open(argv[1], O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return 66;
    uint32_t carrier = (uint32_t)strtoul(argv[2], NULL, 10);
    if (ioctl(fd, LIRC_SET_SEND_CARRIER, &carrier) != 0)
        return 69;
    uint32_t values[1024];
    int count = 0;
    for (int i = 3; i < argc && count < 1024; ++i)
        values[count++] = (uint32_t)strtoul(argv[i], NULL, 10);
    if (write(fd, values, (size_t)count * sizeof values[0]) != (ssize_t)(count * sizeof values[0]))
        return 74;
    close(fd);
    return 0;
}
