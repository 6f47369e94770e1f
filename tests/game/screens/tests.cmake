# The screenshot run visits every scene of the game four times (two languages, two frame shapes).
set(folder_timeout 900)
