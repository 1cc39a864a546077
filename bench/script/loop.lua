local x = 0
local i = 0
while i < 10000000 do
    x = x + 1
    i = i + 1
end
return x
