local total = 0
local i = 0
while i < 10000 do
    local s = ""
    local j = 0
    while j < 100 do
        s = s .. "ab" .. j
        j = j + 1
    end
    total = total + #s
    i = i + 1
end
return total
