#pragma once

  #  include <../window/form1.h>
