local d = {}
local i = 0
while i < 100000 do
    d["k" .. i] = i % 1000
    i = i + 1
end
local sum = 0
i = 0
while i < 100000 do
    sum = sum + d["k" .. i]
    i = i + 1
end
return sum
